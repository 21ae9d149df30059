#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "link/clock.h"
#include "link/port.h"
#include "link/serial_ports.h"
#include "platform/platform.h"

namespace kv570 {

// What COM1 (selected_port 0) or COM2 (1) selects, given what KV570_COM1 or
// KV570_COM2 holds (`named`, null or empty when unset) and the serial ports
// present: the named port, else COM1 or COM2 when present or when any but
// exactly one port is present, else the one port there is.
ComPortChoice choose_com_port(int selected_port, const char* named, const std::vector<SerialPortEntry>& present);

// The device path CreateFile needs for a port name: "COM7" becomes
// "\\.\COM7" (the only form that reaches COM10 and above); a name already
// in that form is kept.
std::string com_device_path(std::string_view port);

// The entry-line text for a port that could not be opened: the port as the
// user named it and the reason in words.
std::string describe_com_failure(std::string_view port, unsigned long error);

// A COM port through the Windows communications API. The port's own line
// settings and time limits are saved at open and put back at close.
class WindowsComPort : public Port {
 public:
  WindowsComPort(std::string port, Clock& clock);
  ~WindowsComPort() override;
  WindowsComPort(const WindowsComPort&) = delete;
  WindowsComPort& operator=(const WindowsComPort&) = delete;

  bool open(std::string& failure) override;
  bool is_open() const override { return handle_ != nullptr; }
  void discard_input() override;
  bool send(std::string_view characters, Micros deadline) override;
  bool receive(std::uint8_t& character, Micros deadline) override;
  void close() override;

 private:
  // Sets the time limits of the next read and write to what is left until `deadline`.
  bool limit_to(Micros deadline);
  bool wait_until_sent(Micros deadline);

  struct FoundSettings;

  std::string port_;
  Clock& clock_;
  void* handle_ = nullptr;
  std::unique_ptr<FoundSettings> found_;
  unsigned long limit_ms_ = 0;
  bool limit_set_ = false;
  std::array<std::uint8_t, 256> buffer_{};
  std::size_t buffered_ = 0;
  std::size_t next_ = 0;
};

}  // namespace kv570
