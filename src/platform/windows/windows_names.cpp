/*
 * Judges names by their text alone, without asking the system. A path is cut at its separators and
 * each part goes through the check for a single name, which tests characters, then the ending,
 * then device names. The first problem found comes back as a message, and an empty string means
 * there is none.
 */
#include "platform/windows/windows_names.h"

#include <array>

namespace kv570 {

namespace {

constexpr std::string_view kForbiddenCharacters = "\\/:*?\"<>|";

// ASCII letters only, whatever the locale, so the bytes of other UTF-8 characters pass unchanged.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upper_case(std::string_view text) {
  std::string upper_text(text);
  for (char& c : upper_text) c = upper(c);
  return upper_text;
}

bool is_device_name(std::string_view base) {
  constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  const std::string name = upper_case(base);
  for (std::string_view device : kDevices) {
    if (name == device) return true;
  }
  // COM0-COM9 and LPT0-LPT9.
  if (name.size() != 4 || name[3] < '0' || name[3] > '9') return false;
  return name.starts_with("COM") || name.starts_with("LPT");
}

}  // namespace

bool names_a_windows_device(std::string_view name) {
  // The device is what comes before the first full stop, with blanks after it ignored.
  std::string_view base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  return is_device_name(base);
}

std::string windows_file_name_problem(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return "the name is empty";
  for (char c : name) {
    // Where char is signed, the bytes of non-ASCII UTF-8 characters are negative and without the
    // cast would count as control characters.
    if (static_cast<unsigned char>(c) < 0x20) return "a control character cannot be in a Windows file name";
    if (kForbiddenCharacters.find(c) != std::string_view::npos) {
      return std::string(1, c) + " cannot be in a Windows file name";
    }
  }
  if (name.back() == ' ' || name.back() == '.') return "a Windows file name cannot end in a blank or a full stop";
  if (names_a_windows_device(name)) {
    // Cut at the first full stop or blank, so nul.tar.gz is reported as NUL.
    return upper_case(name.substr(0, name.find_first_of(". "))) + " is reserved by Windows";
  }
  return {};
}

std::string windows_path_problem(std::string_view path) {
  // The drive is dropped first, as its colon would be refused below; C:aux leaves aux, which is
  // still checked.
  if (path.size() >= 2 && path[1] == ':' && upper(path[0]) >= 'A' && upper(path[0]) <= 'Z') path.remove_prefix(2);
  for (;;) {
    const std::size_t separator = path.find_first_of("\\/");
    const std::string_view part = path.substr(0, separator);
    // Empty parts (a leading or doubled separator), "." and ".." lead through folders.
    if (!part.empty() && part != "." && part != "..") {
      std::string problem = windows_file_name_problem(part);
      if (!problem.empty()) return problem;
    }
    if (separator == std::string_view::npos) return {};
    path.remove_prefix(separator + 1);
  }
}

}  // namespace kv570
