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

// What COM1 or COM2 selects (see choose_com_port in platform.h).
struct ComPortChoice {
  std::string device;
  std::string named_by;  // "KV570_COM1" or "KV570_COM2" when the variable names the device
  std::string note;      // "COM1 not present: using COM5 (...)" when another port stands in
};

// The serial ports present now, in device order. `root` is prefixed to the
// system's paths (empty: the running system's).
std::vector<SerialPortEntry> list_serial_ports(const std::string& root = "");

}  // namespace kv570
