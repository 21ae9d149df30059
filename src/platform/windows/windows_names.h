#pragma once

#include <string_view>

namespace kv570 {

// Whether Windows can hold a file of this name in a folder: none of
// \ / : * ? " < > | and no control character, no blank or full stop at the
// end (the system would drop them), and not a device name (CON, PRN, AUX,
// NUL, COM1-COM9, LPT1-LPT9), which stays a device whatever the extension.
bool windows_can_hold_file_name(std::string_view name);

// Whether a file name (no folder) is a device name, with any extension.
bool names_a_windows_device(std::string_view name);

}  // namespace kv570
