#pragma once

#include <string>
#include <string_view>

namespace kv570 {

// Names and messages cross the Windows API as UTF-16; the program keeps UTF-8.
std::wstring wide_from_utf8(std::string_view text);
std::string utf8_from_wide(std::wstring_view text);

// The system's own words for an error code (GetLastError), without the
// closing full stop and line end.
std::string system_message(unsigned long error);

}  // namespace kv570
