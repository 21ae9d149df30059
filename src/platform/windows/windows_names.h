#pragma once

#include <string>
#include <string_view>

namespace kv570 {

// Why Windows cannot hold a file of this name in a folder, empty when it
// can: one of \ / : * ? " < > | or a control character, a blank or full
// stop at the end (the system would drop them), or a device name (CON, PRN,
// AUX, NUL, COM0-COM9, LPT0-LPT9), which stays a device whatever the
// extension. For example "AUX is reserved by Windows".
std::string windows_file_name_problem(std::string_view name);

inline bool windows_can_hold_file_name(std::string_view name) { return windows_file_name_problem(name).empty(); }

// The same for each folder and the file a path names; a drive ("C:") may
// lead it, and "\" or "/" separate its parts.
std::string windows_path_problem(std::string_view path);

// Whether a file name (no folder) is a device name, with any extension.
bool names_a_windows_device(std::string_view name);

}  // namespace kv570
