#include "link/serial_ports.h"

#include <windows.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/windows/windows_text.h"

namespace kv570 {

namespace {

// "COM" and a number: the names the system gives serial ports. The number's
// digits without leading zeros, empty for another name (or COM0); compared
// as digit strings, a number of any length orders without being converted.
std::string_view com_digits(const std::string& name) {
  if (name.size() < 4 || name.compare(0, 3, "COM") != 0) return {};
  if (name.find_first_not_of("0123456789", 3) != std::string::npos) return {};
  std::string_view digits(name);
  digits.remove_prefix(std::min(name.find_first_not_of('0', 3), name.size()));
  return digits;
}

// The NUL-separated names of a device list, the whole list when `name` is null.
std::vector<std::wstring> dos_devices(const wchar_t* name) {
  std::wstring buffer(1 << 16, L'\0');
  for (;;) {
    const DWORD length = ::QueryDosDeviceW(name, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length != 0) {
      buffer.resize(length);
      break;
    }
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || buffer.size() >= (1u << 24)) return {};
    buffer.resize(buffer.size() * 2);
  }
  std::vector<std::wstring> names;
  for (std::size_t start = 0; start < buffer.size();) {
    const std::size_t end = buffer.find(L'\0', start);
    if (end == start || end == std::wstring::npos) break;
    names.push_back(buffer.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

}  // namespace

// The system's device names COM1, COM2, ... with the device each stands
// for; `root` serves the tests of other systems and has no meaning here.
std::vector<SerialPortEntry> list_serial_ports([[maybe_unused]] const std::string& root) {
  std::vector<SerialPortEntry> ports;
  for (const std::wstring& wide_name : dos_devices(nullptr)) {
    const std::string name = utf8_from_wide(wide_name);
    if (com_digits(name).empty()) continue;
    const std::vector<std::wstring> targets = dos_devices(wide_name.c_str());
    const std::string target = targets.empty() ? std::string() : utf8_from_wide(targets.front());
    const bool built_in = target.rfind("\\Device\\Serial", 0) == 0;
    ports.push_back({name, built_in ? "built-in serial port" : target.empty() ? "serial port" : "serial port " + target});
  }
  std::sort(ports.begin(), ports.end(), [](const SerialPortEntry& a, const SerialPortEntry& b) {
    const std::string_view x = com_digits(a.device);
    const std::string_view y = com_digits(b.device);
    return std::make_pair(x.size(), x) < std::make_pair(y.size(), y);
  });
  return ports;
}

}  // namespace kv570
