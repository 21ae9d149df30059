#pragma once

#include <string>
#include <string_view>

#include "data/text_characters.h"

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

// "UTF-16 LE", "Windows-1252" ... for messages.
std::string_view encoding_name(TextEncoding encoding);

}  // namespace kv570
