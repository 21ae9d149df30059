#include "platform/posix/termios_port.h"

#include "platform/posix/error_reason.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/platform.h"

namespace kv570 {

namespace {

// One character at 9600 baud with start and stop bit.
constexpr Micros kCharacterTime = 1042;

timespec timespec_from(Micros remaining) {
  if (remaining < 0) remaining = 0;
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(remaining / kSecond);
  ts.tv_nsec = static_cast<long>(remaining % kSecond) * 1000;
  return ts;
}

// Modem-control requests that a pseudo-terminal refuses; the line works without them.
void set_modem_line(int fd, unsigned long request, int line) {
  const int bits = line;
  (void)::ioctl(fd, request, &bits);
}

// The reasons of open failures a technician meets, in our words; others in
// the system's.
struct OpenFailureReason {
  int error_number;
  std::string_view text;
};
constexpr OpenFailureReason kOpenFailureReasons[] = {
    {EBUSY, "in use by another program"}, {EWOULDBLOCK, "in use by another program"},
    {ENOENT, "no such device"},           {ENOTTY, "not a serial port"},
    {EROFS, "read-only file system"},
};

}  // namespace

DeviceAccess access_of(const std::string& device) {
  DeviceAccess access;
  struct stat st {};
  if (::stat(device.c_str(), &st) != 0) return access;
  if (const group* g = ::getgrgid(st.st_gid)) access.group = g->gr_name;
  if (const passwd* p = ::getpwuid(st.st_uid)) access.owner = p->pw_name;
  access.owner_may = (st.st_mode & (S_IRUSR | S_IWUSR)) == (S_IRUSR | S_IWUSR);
  access.group_may = (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
  return access;
}

namespace {

// Who may open a device this user may not; empty when unknown.
std::string who_may_open(const DeviceAccess& access) {
  if (access.group_may && !access.group.empty()) return "membership of group " + access.group + " gives it";
  if (access.owner_may && !access.owner.empty()) return "only its owner " + access.owner + " may open it";
  if (!access.owner.empty()) return "nobody may open it without root";
  return {};
}

}  // namespace

ComPortChoice choose_com_port(int selected_port) {
  const char* variable = selected_port == 1 ? "KV570_COM2" : "KV570_COM1";
  const char* named = std::getenv(variable);
  if (named && *named) return {named, variable, ""};
  return {selected_port == 1 ? "/dev/ttyS1" : "/dev/ttyS0", "", ""};
}

std::string com_port_device(int selected_port) { return choose_com_port(selected_port).device; }

std::string describe_open_failure(std::string_view device, int error_number, const DeviceAccess& access) {
  std::string text = "Cannot open ";
  text += device;
  text += ": ";
  if (error_number == EACCES || error_number == EPERM) {
    text += "no permission";
    if (const std::string who = who_may_open(access); !who.empty()) text += "; " + who;
    // Membership counts from the next login on.
    if (access.group_may && !access.group.empty()) {
      text += "\n  to join it: sudo usermod -aG " + access.group + " $USER, then log in again";
    }
    return text;
  }
  for (const OpenFailureReason& reason : kOpenFailureReasons) {
    if (reason.error_number == error_number) return text += reason.text;
  }
  return text += error_reason(error_number);
}

namespace {

// The open lines with the settings they were found with, for a signal
// handler: a slot's settings are written before its descriptor is published.
struct OpenLine {
  std::atomic<int> fd{-1};
  termios found{};
};
std::array<OpenLine, 32> g_open_lines;
std::mutex g_open_lines_turn;

int note_open_line(int fd, const termios& found) {
  const std::lock_guard<std::mutex> turn(g_open_lines_turn);
  for (std::size_t i = 0; i < g_open_lines.size(); ++i) {
    if (g_open_lines[i].fd.load(std::memory_order_relaxed) >= 0) continue;
    g_open_lines[i].found = found;
    g_open_lines[i].fd.store(fd, std::memory_order_release);
    return static_cast<int>(i);
  }
  return -1;
}

void forget_open_line(int slot) {
  if (slot >= 0) g_open_lines[static_cast<std::size_t>(slot)].fd.store(-1, std::memory_order_release);
}

}  // namespace

void restore_open_lines_now() {
  for (const OpenLine& line : g_open_lines) {
    const int fd = line.fd.load(std::memory_order_acquire);
    if (fd >= 0) ::tcsetattr(fd, TCSANOW, &line.found);
  }
}

std::string describe_port_access(bool may_open, const DeviceAccess& access) {
  if (may_open) return "; you may open it";
  const std::string who = who_may_open(access);
  return "; you may not open it" + (who.empty() ? std::string() : ": " + who);
}

bool TermiosPort::open(std::string& failure) {
  if (fd_ >= 0) {
    discard_input();
    return true;
  }
  auto fail = [&](int error_number) {
    failure = describe_open_failure(device_, error_number, error_number == EACCES || error_number == EPERM
                                                               ? access_of(device_)
                                                               : DeviceAccess());
    close();
    return false;
  };
  fd_ = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return fail(errno);
  if (!::isatty(fd_)) return fail(ENOTTY);
  // Another program of ours holding the line shows as busy; TIOCEXCL keeps
  // out other programs for as long as the operation runs.
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) return fail(errno == EWOULDBLOCK ? EBUSY : errno);
  // An exclusive mode the device already had is left to whoever set it.
  int already_exclusive = 0;
  (void)::ioctl(fd_, TIOCGEXCL, &already_exclusive);
  exclusive_ = already_exclusive == 0 && ::ioctl(fd_, TIOCEXCL) == 0;

  if (::tcgetattr(fd_, &found_settings_) != 0) return fail(errno);
  settings_saved_ = true;
  line_slot_ = note_open_line(fd_, found_settings_);
  termios settings = found_settings_;
  ::cfmakeraw(&settings);
  settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  settings.c_cflag |= CS8 | CLOCAL | CREAD;
  settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  ::cfsetispeed(&settings, B9600);
  ::cfsetospeed(&settings, B9600);
  if (::tcsetattr(fd_, TCSANOW, &settings) != 0) return fail(errno);

  // A driver without the setting (a pseudo-terminal, a built-in UART) works as it is.
  bool found_low_latency = false;
  if (driver_.low_latency(fd_, found_low_latency)) {
    low_latency_set_ = !found_low_latency && driver_.set_low_latency(fd_, true);
    low_latency_ = found_low_latency || low_latency_set_;
  }

  set_modem_line(fd_, TIOCMBIS, TIOCM_DTR);
  set_modem_line(fd_, TIOCMBIC, TIOCM_RTS);
  discard_input();
  return true;
}

void TermiosPort::discard_input() {
  buffered_ = next_ = 0;
  if (fd_ >= 0) (void)::tcflush(fd_, TCIFLUSH);
}

bool TermiosPort::wait_for(short events, Micros deadline) {
  for (;;) {
    pollfd pfd{fd_, events, 0};
    const timespec ts = timespec_from(deadline - clock_.now());
    const int ready = ::ppoll(&pfd, 1, &ts, nullptr);
    if (ready > 0) return (pfd.revents & events) != 0;
    if (ready == 0) return false;
    if (errno != EINTR) return false;
  }
}

// The line counts as sent when the driver holds nothing more and, where the
// driver tells, the transmitter is empty. Bounded by the deadline, so a
// stuck line is a failure and never a hang.
bool TermiosPort::wait_until_sent(Micros deadline) {
  for (;;) {
    int queued = 0;
    bool idle = ::ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued <= 0;
    if (idle) {
      unsigned int line_status = 0;
      if (::ioctl(fd_, TIOCSERGETLSR, &line_status) == 0) idle = (line_status & TIOCSER_TEMT) != 0;
    }
    if (idle) return true;
    const Micros now = clock_.now();
    if (now >= deadline) return false;
    const Micros wait = queued > 0 ? Micros{queued} * kCharacterTime : kCharacterTime / 4;
    clock_.sleep_until(std::min(deadline, now + wait));
  }
}

bool TermiosPort::send(std::string_view characters, Micros deadline) {
  if (fd_ < 0) return false;
  std::size_t written = 0;
  while (written < characters.size()) {
    const ssize_t n = ::write(fd_, characters.data() + written, characters.size() - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      if (!wait_for(POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return wait_until_sent(deadline);
}

bool TermiosPort::receive(std::uint8_t& character, Micros deadline) {
  if (fd_ < 0) return false;
  // With VMIN and VTIME 0 an empty line reads as 0 characters; so does a hung-up
  // one, which shows as a poll that reports input and a read that finds none.
  bool readable = false;
  for (;;) {
    if (next_ < buffered_) {
      character = buffer_[next_++];
      return true;
    }
    const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
    if (n > 0) {
      buffered_ = static_cast<std::size_t>(n);
      next_ = 0;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return false;
    if (readable) return false;
    if (!wait_for(POLLIN, deadline)) return false;
    readable = true;
  }
}

void TermiosPort::close() {
  if (fd_ < 0) return;
  forget_open_line(line_slot_);
  line_slot_ = -1;
  // A hung-up line refuses the settings; it is closed all the same.
  if (settings_saved_) {
    while (::tcsetattr(fd_, TCSANOW, &found_settings_) != 0 && errno == EINTR) {
    }
  }
  if (low_latency_set_) (void)driver_.set_low_latency(fd_, false);
  if (exclusive_) (void)::ioctl(fd_, TIOCNXCL);
  ::close(fd_);
  fd_ = -1;
  settings_saved_ = false;
  exclusive_ = false;
  low_latency_ = low_latency_set_ = false;
  buffered_ = next_ = 0;
}

}  // namespace kv570
