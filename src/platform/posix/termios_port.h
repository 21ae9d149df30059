#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include <termios.h>

#include "link/clock.h"
#include "link/port.h"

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

// What the listing of ports adds to a port: whether this user may open it,
// and when not, who may.
std::string describe_port_access(bool may_open, const DeviceAccess& access);

// A serial device (or pseudo-terminal) through termios. The device's own
// line settings are saved at open and put back at close, so a terminal named
// as the port is left as it was found.
class TermiosPort : public Port {
 public:
  TermiosPort(std::string device, Clock& clock) : device_(std::move(device)), clock_(clock) {}
  ~TermiosPort() override { close(); }
  TermiosPort(const TermiosPort&) = delete;
  TermiosPort& operator=(const TermiosPort&) = delete;

  const std::string& device() const { return device_; }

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
  int fd_ = -1;
  termios found_settings_{};
  bool settings_saved_ = false;
  bool exclusive_ = false;
  std::array<std::uint8_t, 256> buffer_{};
  std::size_t buffered_ = 0;
  std::size_t next_ = 0;
};

}  // namespace kv570
