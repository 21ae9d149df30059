#pragma once

#include <cstdint>

#include "data/code_page_437.h"

namespace kv570 {

// Whether the code is one of the shade, box-drawing and block characters
// 0xB0-0xDF, which a terminal without Unicode can still draw with its own
// line-drawing set.
inline bool is_cp437_line_drawing(std::uint8_t code) { return code >= 0xB0 && code <= 0xDF; }

// For those codes, the nearest character of the VT100 line-drawing set, by
// its letter ('x' vertical line, 'q' horizontal line, 'l' upper left corner,
// 'a' checker board, '0' solid block ...); double lines become single ones.
char cp437_line_drawing_letter(std::uint8_t code);

}  // namespace kv570
