/*
 * Checks and builds UTF-8 by byte ranges and shifts, keeping no state. first_non_ascii relies on
 * utf8_character_length to tell a whole foreign character from a stray byte.
 */
#include "data/text_characters.h"

#include <cstdint>
#include <cstdio>

namespace kv570 {

std::size_t utf8_character_length(std::string_view text) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  if (text.empty()) return 0;
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // Bounds of the second byte, narrowed for four lead bytes: E0 9F BF would be an overlong U+07FF,
  // ED A0 80 the surrogate U+D800, F0 8F BF BF an overlong U+FFFF and F4 90 80 80 U+110000.
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The size test comes first so that byte(1) is not read past the end.
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(k) < 0x80 || byte(k) > 0xBF) return 0;
  }
  return length;
}

ForeignCharacter first_non_ascii(std::string_view text) {
  std::size_t column = 1;
  for (std::size_t i = 0; i < text.size(); ++column) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    if (b >= 0x20 && b <= 0x7E) {
      ++i;
      continue;
    }
    // Control bytes are valid one-byte UTF-8, so they are given length 0 here to be reported in
    // escaped form, 0x1B as \x1b.
    const std::size_t length = b < 0x80 ? 0 : utf8_character_length(text.substr(i));
    if (length == 0) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(b));
      return {escaped, column};
    }
    return {std::string(text.substr(i, length)), column};
  }
  // Column 0 marks "none found", as real columns start at 1.
  return {};
}

void append_utf8(std::string& out, char32_t c) {
  const auto u = static_cast<std::uint32_t>(c);
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

}  // namespace kv570
