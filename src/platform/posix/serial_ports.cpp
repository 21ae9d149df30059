#include "link/serial_ports.h"

#include <unistd.h>

#include "platform/posix/serial_driver.h"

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

// A USB adapter's latency timer, where its driver shows it: the delay it may
// add to every reply. Above 1 ms it is tried with the low-latency flag set,
// as the programs set it while they hold the port.
std::string latency_text(const fs::path& timer_file, const std::string& device, const LatencyTrial& trial) {
  const std::string shown = first_line(timer_file);
  if (shown.empty() || shown.find_first_not_of("0123456789") != std::string::npos || shown.size() > 3) return "";
  const int milliseconds = std::stoi(shown);
  std::string text = ", latency timer " + shown + " ms";
  if (milliseconds <= 1) return text;
  const std::optional<int> held = trial(device, timer_file.string());
  if (held && *held <= 1) return text + " (1 ms while kv570 holds the port)";
  return text + ", above 1 ms and could not be lowered (as root: echo 1 > " + timer_file.string() + ")";
}

}  // namespace

std::vector<SerialPortEntry> list_serial_ports(const std::string& root) {
  return list_serial_ports(root, latency_while_held);
}

std::vector<SerialPortEntry> list_serial_ports(const std::string& root, const LatencyTrial& trial) {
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
      const std::string device = "/dev/" + name;
      ports.push_back({device, (adapter != adapter_names.end()
                                    ? adapter->second
                                    : (starts_with(name, "ttyUSB") ? "USB serial adapter" : "USB modem (ACM)")) +
                                   latency_text(entry.path() / "device/latency_timer", root + device, trial)});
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
