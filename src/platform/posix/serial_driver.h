#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/serial_ports.h"

namespace kv570 {

// The serial driver's own settings behind a port (TIOCGSERIAL and
// TIOCSSERIAL), beside the line settings of termios. Pseudo-terminals and
// some drivers have none.
class SerialDriver {
 public:
  virtual ~SerialDriver() = default;
  // The driver's low-latency flag (ASYNC_LOW_LATENCY) for the open port
  // `fd`: it makes a USB adapter hand each reply over at once in place of
  // waiting for its latency timer. False when the driver has no such setting.
  virtual bool low_latency(int fd, bool& on) = 0;
  // False when the driver does not take it.
  virtual bool set_low_latency(int fd, bool on) = 0;
};

// The running system's driver settings, through ioctl.
SerialDriver& system_serial_driver();

// The latency timer (ms) a USB adapter shows while its low-latency flag is
// set, read from `timer_file` with the device held open; nullopt when the
// device cannot be opened or does not take the flag.
using LatencyTrial = std::function<std::optional<int>(const std::string& device, const std::string& timer_file)>;
std::optional<int> latency_while_held(const std::string& device, const std::string& timer_file);

// list_serial_ports with the adapters' latency timers tried by `trial`.
std::vector<SerialPortEntry> list_serial_ports(const std::string& root, const LatencyTrial& trial);

}  // namespace kv570
