#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Characters of UTF-8 texts as the radio's texts take them.
namespace kv570 {

// The length of the UTF-8 character at the start of `text` (1 for ASCII),
// or 0 where the bytes there are not one: overlong forms, surrogates and
// code points past U+10FFFF are not.
std::size_t utf8_character_length(std::string_view text);

// Appends the UTF-8 form of a Unicode character.
void append_utf8(std::string& out, char32_t c);

// The first character of `text` (UTF-8) that is not printable ASCII, with
// its column (counted in characters from 1); empty when there is none.
struct ForeignCharacter {
  std::string character;  // as written; a control byte as \xNN
  std::size_t column = 0;
};
ForeignCharacter first_non_ascii(std::string_view text);

}  // namespace kv570
