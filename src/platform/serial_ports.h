#pragma once

#include <string>
#include <vector>

namespace kv570 {

// A serial port the system reports as present, with what it is: the
// built-in port's I/O address, or the adapter's name.
struct SerialPortEntry {
  std::string device;
  std::string description;
};

// The serial ports present now, in device order. `root` is prefixed to the
// system's paths (empty: the running system's).
std::vector<SerialPortEntry> list_serial_ports(const std::string& root = "");

}  // namespace kv570
