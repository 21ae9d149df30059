#pragma once

#include <string>
#include <string_view>

namespace kv570 {

// How a text file people write came: the encodings their editors and
// spreadsheets save (Notepad's "UTF-8", "Unicode" and "ANSI", Excel's CSV and
// "Unicode text").
enum class TextEncoding { kUtf8, kUtf8WithBom, kUtf16Le, kUtf16Be, kCp1252 };

struct DecodedText {
  std::string utf8;     // the text in UTF-8, without a byte-order mark
  TextEncoding encoding = TextEncoding::kUtf8;
  std::string failure;  // not empty when the text cannot be read: what was found
};

// UTF-16 (little or big endian) is known by its byte-order mark, UTF-8 with
// or without one; any other text is taken as Windows code page 1252.
DecodedText decode_text(std::string_view bytes);

// The length of the UTF-8 character at the start of `text` (1 for ASCII),
// or 0 where the bytes there are not one: overlong forms, surrogates and
// code points past U+10FFFF are not.
std::size_t utf8_character_length(std::string_view text);

// "UTF-16 LE", "Windows-1252" ... for messages.
std::string_view encoding_name(TextEncoding encoding);

// The first character of `text` (UTF-8) that is not printable ASCII, with
// its column (counted in characters from 1); empty when there is none.
struct ForeignCharacter {
  std::string character;  // as written; a control byte as \xNN
  std::size_t column = 0;
};
ForeignCharacter first_non_ascii(std::string_view text);

}  // namespace kv570
