#include "platform/windows/com_port.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/platform.h"
#include "platform/windows/windows_text.h"

namespace kv570 {

namespace {

// One character at 9600 baud with start and stop bit.
constexpr Micros kCharacterTime = 1042;
// Two characters' time without a character ends a read.
constexpr DWORD kQuietLineMs = 2;
constexpr std::string_view kDevicePrefix = "\\\\.\\";

HANDLE handle_of(void* handle) { return static_cast<HANDLE>(handle); }

}  // namespace

ComPortChoice choose_com_port(int selected_port, const char* named, const std::vector<SerialPortEntry>& present) {
  const char* variable = selected_port == 1 ? "KV570_COM2" : "KV570_COM1";
  if (named != nullptr && *named != '\0') return {named, variable, ""};
  const std::string port = selected_port == 1 ? "COM2" : "COM1";
  const bool port_present = std::any_of(present.begin(), present.end(), [&](const SerialPortEntry& entry) {
    return ::CompareStringOrdinal(wide_from_utf8(entry.device).c_str(), -1, wide_from_utf8(port).c_str(), -1, TRUE) ==
           CSTR_EQUAL;
  });
  if (port_present || present.size() != 1) return {port, "", ""};
  const SerialPortEntry& only = present.front();
  return {only.device, "", port + " not present: using " + only.device + " (" + only.description + ")"};
}

ComPortChoice choose_com_port(int selected_port) {
  return choose_com_port(selected_port, std::getenv(selected_port == 1 ? "KV570_COM2" : "KV570_COM1"),
                         list_serial_ports());
}

std::string com_port_device(int selected_port) { return choose_com_port(selected_port).device; }

std::string com_device_path(std::string_view port) {
  if (port.starts_with(kDevicePrefix)) return std::string(port);
  return std::string(kDevicePrefix) + std::string(port);
}

std::string describe_com_failure(std::string_view port, unsigned long error) {
  std::string text = "Cannot open ";
  text += port;
  text += ": ";
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_NAME: text += "no such port"; break;
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY: text += "in use by another program"; break;
    // A port that another program holds also answers "access denied".
    case ERROR_ACCESS_DENIED: text += "access denied (is another program using it?)"; break;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
    case ERROR_INVALID_HANDLE: text += "not a serial port"; break;
    default: text += system_message(error); break;
  }
  return text;
}

// The line settings and time limits the port had when it was opened.
struct WindowsComPort::FoundSettings {
  DCB line{};
  COMMTIMEOUTS limits{};
  bool limits_saved = false;
};

WindowsComPort::WindowsComPort(std::string port, Clock& clock) : port_(std::move(port)), clock_(clock) {}

WindowsComPort::~WindowsComPort() { close(); }

bool WindowsComPort::open(std::string& failure) {
  if (handle_ != nullptr) {
    discard_input();
    return true;
  }
  const auto fail = [&](DWORD error) {
    failure = describe_com_failure(port_, error);
    close();
    return false;
  };
  // No sharing: the port is this program's alone while the operation runs.
  const HANDLE handle = ::CreateFileW(wide_from_utf8(com_device_path(port_)).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return fail(::GetLastError());
  handle_ = handle;

  // A device that takes no line settings (NUL, a printer) is no serial port.
  DCB line{};
  line.DCBlength = sizeof line;
  if (::GetFileType(handle) != FILE_TYPE_CHAR || ::GetCommState(handle, &line) == 0) return fail(ERROR_NOT_SUPPORTED);
  found_ = std::make_unique<FoundSettings>();
  found_->line = line;
  found_->limits_saved = ::GetCommTimeouts(handle, &found_->limits) != 0;
  line.BaudRate = CBR_9600;
  line.ByteSize = 8;
  line.Parity = NOPARITY;
  line.StopBits = ONESTOPBIT;
  line.fBinary = TRUE;
  line.fParity = FALSE;
  line.fOutxCtsFlow = FALSE;
  line.fOutxDsrFlow = FALSE;
  line.fDtrControl = DTR_CONTROL_ENABLE;
  line.fDsrSensitivity = FALSE;
  line.fOutX = FALSE;
  line.fInX = FALSE;
  line.fErrorChar = FALSE;
  line.fNull = FALSE;
  line.fRtsControl = RTS_CONTROL_DISABLE;
  line.fAbortOnError = FALSE;
  if (::SetCommState(handle, &line) == 0) return fail(::GetLastError());
  limit_set_ = false;
  discard_input();
  return true;
}

void WindowsComPort::discard_input() {
  buffered_ = next_ = 0;
  if (handle_ != nullptr) ::PurgeComm(handle_of(handle_), PURGE_RXCLEAR | PURGE_RXABORT);
}

// A read returns once characters have come and the line has been quiet for
// a moment, or after the time left; a write gives up after the time left.
// (The documented "return at once" form, MAXDWORD / MAXDWORD / time, waits
// the whole time under wine.) Set again only when the time left changes.
bool WindowsComPort::limit_to(Micros deadline) {
  const Micros left = std::max<Micros>(deadline - clock_.now(), 0);
  const auto milliseconds = static_cast<unsigned long>(std::min<Micros>((left + 999) / 1000, 0x7FFFFFFF));
  if (limit_set_ && milliseconds == limit_ms_) return true;
  COMMTIMEOUTS limits{};
  limits.ReadIntervalTimeout = milliseconds == 0 ? MAXDWORD : kQuietLineMs;
  limits.ReadTotalTimeoutMultiplier = 0;
  limits.ReadTotalTimeoutConstant = milliseconds;
  limits.WriteTotalTimeoutMultiplier = 0;
  limits.WriteTotalTimeoutConstant = milliseconds == 0 ? 1 : milliseconds;
  if (::SetCommTimeouts(handle_of(handle_), &limits) == 0) return false;
  limit_ms_ = milliseconds;
  limit_set_ = true;
  return true;
}

// Sent once the driver's output queue is empty; bounded by the deadline, so
// a stuck line is a failure and never a hang.
bool WindowsComPort::wait_until_sent(Micros deadline) {
  for (;;) {
    DWORD errors = 0;
    COMSTAT status{};
    if (::ClearCommError(handle_of(handle_), &errors, &status) == 0 || status.cbOutQue == 0) return true;
    const Micros now = clock_.now();
    if (now >= deadline) return false;
    clock_.sleep_until(std::min(deadline, now + Micros{status.cbOutQue} * kCharacterTime));
  }
}

bool WindowsComPort::send(std::string_view characters, Micros deadline) {
  if (handle_ == nullptr) return false;
  std::size_t written = 0;
  while (written < characters.size()) {
    if (!limit_to(deadline)) return false;
    DWORD n = 0;
    if (::WriteFile(handle_of(handle_), characters.data() + written, static_cast<DWORD>(characters.size() - written),
                    &n, nullptr) == 0) {
      return false;
    }
    written += n;
    if (n == 0 && clock_.now() >= deadline) return false;
  }
  return wait_until_sent(deadline);
}

bool WindowsComPort::receive(std::uint8_t& character, Micros deadline) {
  if (handle_ == nullptr) return false;
  for (;;) {
    if (next_ < buffered_) {
      character = buffer_[next_++];
      return true;
    }
    if (!limit_to(deadline)) return false;
    DWORD n = 0;
    if (::ReadFile(handle_of(handle_), buffer_.data(), static_cast<DWORD>(buffer_.size()), &n, nullptr) == 0) {
      return false;
    }
    if (n > 0) {
      buffered_ = n;
      next_ = 0;
      continue;
    }
    if (clock_.now() >= deadline) return false;
  }
}

void WindowsComPort::close() {
  if (handle_ == nullptr) return;
  if (found_) {
    (void)::SetCommState(handle_of(handle_), &found_->line);
    if (found_->limits_saved) (void)::SetCommTimeouts(handle_of(handle_), &found_->limits);
    found_.reset();
  }
  ::CloseHandle(handle_of(handle_));
  handle_ = nullptr;
  buffered_ = next_ = 0;
}

}  // namespace kv570
