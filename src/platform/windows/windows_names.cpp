#include "platform/windows/windows_names.h"

#include <array>

namespace kv570 {

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_ignoring_case(std::string_view text, std::string_view upper_case) {
  if (text.size() != upper_case.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (upper(text[i]) != upper_case[i]) return false;
  }
  return true;
}

bool is_device_name(std::string_view base) {
  constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (std::string_view device : kDevices) {
    if (same_ignoring_case(base, device)) return true;
  }
  // COM1-COM9 and LPT1-LPT9.
  if (base.size() != 4 || base[3] < '1' || base[3] > '9') return false;
  return same_ignoring_case(base.substr(0, 3), "COM") || same_ignoring_case(base.substr(0, 3), "LPT");
}

}  // namespace

bool names_a_windows_device(std::string_view name) {
  // The device is what comes before the first full stop, with blanks after it ignored.
  std::string_view base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  return is_device_name(base);
}

bool windows_can_hold_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) {
      return false;
    }
  }
  if (name.back() == ' ' || name.back() == '.') return false;
  return !names_a_windows_device(name);
}

}  // namespace kv570
