#include "link/serial_ports.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>
#include <system_error>
#include <tuple>

#include "platform/posix/termios_port.h"

namespace kv570 {

namespace {

namespace fs = std::filesystem;

std::string first_line(const fs::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

bool starts_with(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

// Device number order: ttyS2 before ttyS10. The numbers are compared as
// digit strings (fewer significant digits first), so a number of any length
// orders without being converted.
bool device_order(const SerialPortEntry& a, const SerialPortEntry& b) {
  const auto split = [](const std::string_view device) {
    const std::size_t digits = device.find_last_not_of("0123456789") + 1;
    std::string_view number = device.substr(digits);
    number.remove_prefix(std::min(number.find_first_not_of('0'), number.size()));
    return std::make_tuple(device.substr(0, digits), number.size(), number, device);
  };
  return split(a.device) < split(b.device);
}

}  // namespace

std::vector<SerialPortEntry> list_serial_ports(const std::string& root) {
  // The adapters' names are the links of /dev/serial/by-id, by the device they point to.
  std::map<std::string, std::string> adapter_names;
  std::error_code error;
  for (const auto& link : fs::directory_iterator(root + "/dev/serial/by-id", error)) {
    const fs::path target = fs::read_symlink(link.path(), error);
    if (!error) adapter_names[target.filename().string()] = link.path().filename().string();
  }

  std::vector<SerialPortEntry> ports;
  for (const auto& entry : fs::directory_iterator(root + "/sys/class/tty", error)) {
    const std::string name = entry.path().filename().string();
    if (starts_with(name, "ttyS")) {
      // The driver keeps a ttyS entry for every possible port; type 0 means no UART answered there.
      const std::string type = first_line(entry.path() / "type");
      if (type.empty() || type == "0") continue;
      const std::string address = first_line(entry.path() / "port");
      ports.push_back({"/dev/" + name, "built-in serial port" + (address.empty() ? "" : ", I/O " + address)});
    } else if (starts_with(name, "ttyUSB") || starts_with(name, "ttyACM")) {
      const auto adapter = adapter_names.find(name);
      ports.push_back({"/dev/" + name, adapter != adapter_names.end()
                                           ? adapter->second
                                           : (starts_with(name, "ttyUSB") ? "USB serial adapter" : "USB modem (ACM)")});
    }
  }
  std::sort(ports.begin(), ports.end(), device_order);
  for (SerialPortEntry& port : ports) {
    const std::string device = root + port.device;
    if (::access(device.c_str(), F_OK) != 0) continue;
    port.description += describe_port_access(::access(device.c_str(), R_OK | W_OK) == 0, access_of(device));
  }
  return ports;
}

}  // namespace kv570
