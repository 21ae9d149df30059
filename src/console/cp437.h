#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv570 {

// The Unicode character that shows a code page 437 code as the PC draws it.
// The control range 0x00-0x1F and 0x7F map to the PC's glyphs for them
// (0x00 to a blank), so no entry is ever a terminal control character.
char32_t cp437_to_unicode(std::uint8_t code);

// Code page 437 text as UTF-8, character by character as above.
std::string cp437_to_utf8(std::string_view text);

// Whether the code is one of the shade, box-drawing and block characters
// 0xB0-0xDF, which a terminal without Unicode can still draw with its own
// line-drawing set.
inline bool is_cp437_line_drawing(std::uint8_t code) { return code >= 0xB0 && code <= 0xDF; }

// For those codes, the nearest character of the VT100 line-drawing set, by
// its letter ('x' vertical line, 'q' horizontal line, 'l' upper left corner,
// 'a' checker board, '0' solid block ...); double lines become single ones.
char cp437_line_drawing_letter(std::uint8_t code);

}  // namespace kv570
