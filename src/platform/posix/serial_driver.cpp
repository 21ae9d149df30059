/*
 * Reads and switches the serial driver's low-latency flag by ioctl, and uses that to try out what
 * latency an adapter shows with the flag set. The trial puts back a flag it changed.
 */
#include "platform/posix/serial_driver.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <fstream>

namespace kv570 {

namespace {

class IoctlSerialDriver : public SerialDriver {
 public:
  bool low_latency(int fd, bool& on) override {
    serial_struct settings{};
    if (::ioctl(fd, TIOCGSERIAL, &settings) != 0) return false;
    on = (settings.flags & ASYNC_LOW_LATENCY) != 0;
    return true;
  }
  bool set_low_latency(int fd, bool on) override {
    // The current settings are fetched first because TIOCSSERIAL takes the whole structure; only
    // this one flag is to differ.
    serial_struct settings{};
    if (::ioctl(fd, TIOCGSERIAL, &settings) != 0) return false;
    if (on) {
      settings.flags |= ASYNC_LOW_LATENCY;
    } else {
      settings.flags &= ~ASYNC_LOW_LATENCY;
    }
    return ::ioctl(fd, TIOCSSERIAL, &settings) == 0;
  }
};

}  // namespace

SerialDriver& system_serial_driver() {
  static IoctlSerialDriver driver;
  return driver;
}

std::optional<int> latency_while_held(const std::string& device, const std::string& timer_file) {
  // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the port from
  // becoming the controlling terminal.
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  SerialDriver& driver = system_serial_driver();
  bool on = false;
  std::optional<int> latency;
  // A flag already on is left alone. If it was off and the timer file then reads 1, the flag goes
  // off again and the result is 1; an unreadable number gives nullopt.
  if (driver.low_latency(fd, on) && (on || driver.set_low_latency(fd, true))) {
    std::ifstream in(timer_file);
    int milliseconds = 0;
    if (in >> milliseconds) latency = milliseconds;
    if (!on) driver.set_low_latency(fd, false);
  }
  ::close(fd);
  return latency;
}

}  // namespace kv570
