#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include <termios.h>

#include "link/clock.h"
#include "link/port.h"
#include "platform/posix/serial_driver.h"

namespace kv570 {

// Who may open a device: its owner and group by name (empty: unknown) and
// whether each has read and write permission.
struct DeviceAccess {
  std::string owner;
  std::string group;
  bool owner_may = false;
  bool group_may = false;
};

// Who may open `device`, by its owner, group and mode (all unknown when it
// cannot be looked at).
DeviceAccess access_of(const std::string& device);

// The entry-line text for a device that could not be opened. For a missing
// permission it names the group only when membership would give it, and
// otherwise who may open the device; a second line gives the command that
// joins the group (the screens show the first line only).
std::string describe_open_failure(std::string_view device, int error_number, const DeviceAccess& access);

// Puts back the found settings of every line a TermiosPort holds open, for
// a process ending on a signal that closes no port (safe in a signal handler).
void restore_open_lines_now();

// What the listing of ports adds to a port: whether this user may open it,
// and when not, who may.
std::string describe_port_access(bool may_open, const DeviceAccess& access);

// A serial device (or pseudo-terminal) through termios. The device's own
// line settings are saved at open and put back at close, so a terminal named
// as the port is left as it was found. Where the driver takes it, the
// low-latency flag is set while the port is open, so a USB adapter hands
// each reply over at once; it is cleared again at close when it was not set before.
class TermiosPort : public Port {
 public:
  TermiosPort(std::string device, Clock& clock, SerialDriver& driver = system_serial_driver())
      : device_(std::move(device)), clock_(clock), driver_(driver) {}
  ~TermiosPort() override { close(); }
  TermiosPort(const TermiosPort&) = delete;
  TermiosPort& operator=(const TermiosPort&) = delete;

  const std::string& device() const { return device_; }
  // The port is open and its low-latency flag is on (set by it or found so).
  bool low_latency() const { return low_latency_; }

  bool open(std::string& failure) override;
  bool is_open() const override { return fd_ >= 0; }
  void discard_input() override;
  bool send(std::string_view characters, Micros deadline) override;
  bool receive(std::uint8_t& character, Micros deadline) override;
  void close() override;

 private:
  bool wait_for(short events, Micros deadline);
  bool wait_until_sent(Micros deadline);

  std::string device_;
  Clock& clock_;
  SerialDriver& driver_;
  int fd_ = -1;
  termios found_settings_{};
  bool settings_saved_ = false;
  bool exclusive_ = false;
  bool low_latency_ = false;
  bool low_latency_set_ = false;  // by this port, so it is cleared at close
  int line_slot_ = -1;            // where restore_open_lines_now() finds it
  std::array<std::uint8_t, 256> buffer_{};
  std::size_t buffered_ = 0;
  std::size_t next_ = 0;
};

}  // namespace kv570
