#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The PC's code page 437, in which the radio's texts and the screens' cells are kept.
namespace kv570 {

// The Unicode character that shows a code page 437 code as the PC draws it.
// The control range 0x00-0x1F and 0x7F map to the PC's glyphs for them
// (0x00 to a blank), so no entry is ever a terminal control character.
char32_t cp437_to_unicode(std::uint8_t code);

// Code page 437 text as UTF-8, character by character as above.
std::string cp437_to_utf8(std::string_view text);

// UTF-8 text as code page 437, each character the code whose glyph it is
// (U+0000 as NUL); nullopt when a character has none or the text is not UTF-8.
std::optional<std::string> utf8_to_cp437(std::string_view utf8);

}  // namespace kv570
