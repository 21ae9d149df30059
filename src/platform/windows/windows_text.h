#pragma once

#include <string>
#include <string_view>

namespace kv570 {

// Names and messages cross the Windows API as UTF-16; the program keeps UTF-8.
std::wstring wide_from_utf8(std::string_view text);
std::string utf8_from_wide(std::wstring_view text);

// Text whose lines end in LF or CR LF with each ending in CR LF, as text files on Windows do.
std::string with_crlf_line_ends(std::string_view text);

// A reason as the programs give it: starting in lower case, unless its
// first word is an abbreviation ("I/O").
std::string as_reason(std::string text);

// The system's own words for an error code (GetLastError) as a reason,
// without the closing full stop and line end.
std::string system_message(unsigned long error);

}  // namespace kv570
