/*
 * Turns the raw bytes of a text file into UTF-8, or into a failure message that says what was
 * found. decode_text tries the byte-order marks first, then the pattern of NULs that unmarked
 * UTF-16 leaves, then strict UTF-8, and falls back to code page 1252, which accepts every byte.
 * The helpers keep no state between calls. A failed decode leaves the text empty, as an empty file
 * does, so only `failure` tells the two apart.
 */
#include "tool/text_encoding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "data/text_characters.h"

namespace kv570 {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// Code page 1252 at 0x80 to 0x9F; the five bytes it leaves free keep their
// C1 control character, as Windows converts them.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};


// A length of 0 marks a malformed character; returning there also keeps the loop from standing
// still. Empty text counts as UTF-8.
bool is_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = utf8_character_length(text.substr(i));
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string from_cp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (char byte : text) {
    const auto b = static_cast<std::uint8_t>(byte);
    // Outside 0x80 to 0x9F a 1252 byte equals its code point: 0xE9 becomes U+00E9, while 0x80 goes
    // through the table to U+20AC.
    append_utf8(out, b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char32_t{b});
  }
  return out;
}

std::string byte_offset(std::size_t offset) { return "at byte " + std::to_string(offset); }

// UTF-16 after its byte-order mark; nullopt and `failure` for a broken text.
std::optional<std::string> from_utf16(std::string_view text, bool little_endian, std::string& failure) {
  const std::string name(encoding_name(little_endian ? TextEncoding::kUtf16Le : TextEncoding::kUtf16Be));
  // The size must be even before `unit` runs, since it reads the byte after its index unchecked.
  if (text.size() % 2 != 0) {
    failure = name + " text with an odd number of bytes: it ends inside a character";
    return std::nullopt;
  }
  const auto unit = [&](std::size_t i) {
    const auto first = static_cast<std::uint8_t>(text[i]);
    const auto second = static_cast<std::uint8_t>(text[i + 1]);
    return static_cast<char16_t>(little_endian ? first | (second << 8) : (first << 8) | second);
  };
  std::string out;
  out.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const char16_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < text.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
      // A surrogate pair gives one character: D83D DE00 is 0x10000 + (0x3D << 10) + 0x200 =
      // U+1F600. The extra step of 2 skips the low half.
      append_utf8(out, 0x10000 + ((char32_t{u} - 0xD800) << 10) + (char32_t{unit(i + 2)} - 0xDC00));
      i += 2;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      // The 2 added is the byte-order mark already removed, so the offset counts from the start of
      // the file.
      failure = name + " text with a broken character " + byte_offset(i + 2);
      return std::nullopt;
    } else {
      append_utf8(out, u);
    }
  }
  return out;
}

// UTF-16 saved without a byte-order mark shows as a NUL beside each ASCII character.
bool looks_like_utf16_without_mark(std::string_view text) {
  if (text.size() < 4) return false;
  std::size_t even_nuls = 0;
  std::size_t odd_nuls = 0;
  const std::size_t checked = std::min<std::size_t>(text.size(), 256);
  for (std::size_t i = 0; i < checked; ++i) {
    if (text[i] == '\0') ++(i % 2 == 0 ? even_nuls : odd_nuls);
  }
  // A quarter of the checked bytes must be NULs on the same side: 64 of 256.
  return std::max(even_nuls, odd_nuls) * 4 >= checked;
}

}  // namespace

std::string_view encoding_name(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf8:
      return "UTF-8";
    case TextEncoding::kUtf8WithBom:
      return "UTF-8 with a byte-order mark";
    case TextEncoding::kUtf16Le:
      return "UTF-16 LE";
    case TextEncoding::kUtf16Be:
      return "UTF-16 BE";
    case TextEncoding::kCp1252:
      return "Windows-1252";
  }
  return "UTF-8";
}

DecodedText decode_text(std::string_view bytes) {
  DecodedText decoded;
  if (bytes.starts_with(kUtf8Mark)) {
    bytes.remove_prefix(kUtf8Mark.size());
    decoded.encoding = TextEncoding::kUtf8WithBom;
    // A mark promises UTF-8; what breaks it is still taken as 1252, byte for byte.
    decoded.utf8 = is_utf8(bytes) ? std::string(bytes) : from_cp1252(bytes);
    return decoded;
  }
  for (const bool little_endian : {true, false}) {
    const std::string_view mark = little_endian ? kUtf16LeMark : kUtf16BeMark;
    if (!bytes.starts_with(mark)) continue;
    decoded.encoding = little_endian ? TextEncoding::kUtf16Le : TextEncoding::kUtf16Be;
    if (auto text = from_utf16(bytes.substr(mark.size()), little_endian, decoded.failure)) decoded.utf8 = *text;
    return decoded;
  }
  // This has to come before the UTF-8 test, because NUL is a valid UTF-8 character and such text
  // could pass as UTF-8.
  if (looks_like_utf16_without_mark(bytes)) {
    decoded.failure =
        "UTF-16 text without a byte-order mark: save it as UTF-8, or as Unicode text (which starts with one)";
    return decoded;
  }
  if (is_utf8(bytes)) {
    decoded.utf8 = std::string(bytes);
    return decoded;
  }
  decoded.encoding = TextEncoding::kCp1252;
  decoded.utf8 = from_cp1252(bytes);
  return decoded;
}

}  // namespace kv570
