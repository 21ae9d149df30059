#include "files/interruption.h"

#include "platform/posix/termios_port.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <string_view>

namespace kv570 {

namespace {

// The handler may only make async-signal-safe calls and read what it finds
// here: fixed buffers, published by a flag written last.
constexpr std::size_t kPathRoom = 4096;
constexpr std::size_t kTextRoom = 1024;
constexpr std::array<int, 3> kInterruptions = {SIGINT, SIGTERM, SIGHUP};

// A free slot is filled, then published (kUsed) for the handler. The threads
// that note and forget files take turns; the handler never waits for them.
enum SlotState : int { kFree = 0, kUsed = 1 };
struct TemporarySlot {
  std::atomic<int> state{kFree};
  std::array<char, kPathRoom> path{};
};
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the slots' state");

// Each port's radio writes one file at a time; a few slots leave room.
std::array<TemporarySlot, 2 * kMaxGangPorts> g_temporaries;
std::mutex g_temporaries_turn;

struct Note {
  std::array<char, kPathRoom> log_path{};
  std::array<char, kTextRoom> log_line{};
  std::size_t log_line_length = 0;
  std::array<char, kTextRoom> message{};
  std::size_t message_length = 0;
};

// Two notes per port: a new one is filled while the handler may still read the other.
struct PortNotes {
  std::array<Note, 2> notes;
  volatile std::sig_atomic_t active = -1;
};
std::array<PortNotes, kMaxGangPorts> g_notes;

// Copies `text` with its terminator; false when it does not fit.
template <std::size_t N>
bool copy_text(std::string_view text, std::array<char, N>& room, std::size_t* length = nullptr) {
  if (text.size() >= N) return false;
  std::memcpy(room.data(), text.data(), text.size());
  room[text.size()] = '\0';
  if (length != nullptr) *length = text.size();
  return true;
}

void write_all(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
}

// Adds the note's line to its job log: only to a regular file, never through a link.
void add_to_job_log(const Note& note) {
  if (note.log_path[0] == '\0') return;
  const int fd = ::open(note.log_path.data(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                        0600);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) write_all(fd, note.log_line.data(), note.log_line_length);
  ::close(fd);
}

// Installed with SA_RESETHAND: the signal raised again takes its default
// action once the handler returns, so the process ends as it would have.
void put_in_order_and_end(int signal_number) {
  const int saved_errno = errno;
  put_in_order_now();
  errno = saved_errno;
  ::raise(signal_number);
}

}  // namespace

void put_in_order_when_interrupted() {
  for (const int signal_number : kInterruptions) {
    struct sigaction current {};
    if (::sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = put_in_order_and_end;
    sigemptyset(&action.sa_mask);
    // One interruption puts things in order; another during it waits.
    for (const int other : kInterruptions) sigaddset(&action.sa_mask, other);
    action.sa_flags = SA_RESETHAND;
    ::sigaction(signal_number, &action, nullptr);
  }
}

void put_in_order_now() {
  restore_open_lines_now();
  for (const TemporarySlot& slot : g_temporaries) {
    if (slot.state.load(std::memory_order_acquire) == kUsed) ::unlink(slot.path.data());
  }
  for (const PortNotes& port : g_notes) {
    const std::sig_atomic_t active = port.active;
    if (active < 0) continue;
    std::atomic_signal_fence(std::memory_order_acquire);
    const Note& note = port.notes[static_cast<std::size_t>(active)];
    add_to_job_log(note);
    write_all(STDERR_FILENO, note.message.data(), note.message_length);
  }
}

void note_temporary_file(const std::string& path) {
  if (path.size() >= kPathRoom) return;
  const std::lock_guard<std::mutex> turn(g_temporaries_turn);
  for (TemporarySlot& slot : g_temporaries) {
    if (slot.state.load(std::memory_order_relaxed) != kFree) continue;
    copy_text(path, slot.path);
    slot.state.store(kUsed, std::memory_order_release);
    return;
  }
}

void forget_temporary_file(const std::string& path) {
  const std::lock_guard<std::mutex> turn(g_temporaries_turn);
  for (TemporarySlot& slot : g_temporaries) {
    if (slot.state.load(std::memory_order_acquire) == kUsed && path == slot.path.data()) {
      slot.state.store(kFree, std::memory_order_release);
    }
  }
}

void set_interruption_note(const std::string& log_path, const std::string& log_line, const std::string& message,
                           std::size_t port) {
  if (port >= kMaxGangPorts) return;
  PortNotes& notes = g_notes[port];
  const std::size_t next = notes.active == 0 ? 1 : 0;
  Note& note = notes.notes[next];
  // A text too long for its room is left out rather than cut.
  if (!copy_text(log_path, note.log_path) || !copy_text(log_line, note.log_line, &note.log_line_length)) {
    note.log_path[0] = '\0';
  }
  if (!copy_text(message, note.message, &note.message_length)) note.message_length = 0;
  std::atomic_signal_fence(std::memory_order_release);
  notes.active = static_cast<std::sig_atomic_t>(next);
}

void clear_interruption_note(std::size_t port) {
  if (port < kMaxGangPorts) g_notes[port].active = -1;
}

}  // namespace kv570
