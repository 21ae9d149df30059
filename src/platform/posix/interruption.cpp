#include "files/interruption.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string_view>

namespace kv570 {

namespace {

// The handler may only make async-signal-safe calls and read what it finds
// here: fixed buffers, published by a flag written last.
constexpr std::size_t kPathRoom = 4096;
constexpr std::size_t kTextRoom = 1024;
constexpr std::array<int, 3> kInterruptions = {SIGINT, SIGTERM, SIGHUP};

struct TemporarySlot {
  volatile std::sig_atomic_t used = 0;
  std::array<char, kPathRoom> path{};
};

// The tool writes one file at a time; a few slots leave room.
std::array<TemporarySlot, 4> g_temporaries;

struct Note {
  std::array<char, kPathRoom> log_path{};
  std::array<char, kTextRoom> log_line{};
  std::size_t log_line_length = 0;
  std::array<char, kTextRoom> message{};
  std::size_t message_length = 0;
};

// Two notes: a new one is filled while the handler may still read the other.
std::array<Note, 2> g_notes;
volatile std::sig_atomic_t g_active_note = -1;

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
  for (const TemporarySlot& slot : g_temporaries) {
    if (slot.used != 0) ::unlink(slot.path.data());
  }
  const std::sig_atomic_t active = g_active_note;
  if (active < 0) return;
  const Note& note = g_notes[static_cast<std::size_t>(active)];
  add_to_job_log(note);
  write_all(STDERR_FILENO, note.message.data(), note.message_length);
}

void note_temporary_file(const std::string& path) {
  for (TemporarySlot& slot : g_temporaries) {
    if (slot.used != 0) continue;
    if (!copy_text(path, slot.path)) return;
    std::atomic_signal_fence(std::memory_order_release);
    slot.used = 1;
    return;
  }
}

void forget_temporary_file(const std::string& path) {
  for (TemporarySlot& slot : g_temporaries) {
    if (slot.used != 0 && path == slot.path.data()) slot.used = 0;
  }
}

void set_interruption_note(const std::string& log_path, const std::string& log_line, const std::string& message) {
  const std::size_t next = g_active_note == 0 ? 1 : 0;
  Note& note = g_notes[next];
  // A text too long for its room is left out rather than cut.
  if (!copy_text(log_path, note.log_path) || !copy_text(log_line, note.log_line, &note.log_line_length)) {
    note.log_path[0] = '\0';
  }
  if (!copy_text(message, note.message, &note.message_length)) note.message_length = 0;
  std::atomic_signal_fence(std::memory_order_release);
  g_active_note = static_cast<std::sig_atomic_t>(next);
}

void clear_interruption_note() { g_active_note = -1; }

}  // namespace kv570
