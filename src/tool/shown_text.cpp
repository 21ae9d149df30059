#include "tool/shown_text.h"

#include <cstdint>
#include <cstdio>

#include "tool/text_encoding.h"

namespace kv570 {

namespace {

void append_escaped(std::string& shown, std::uint8_t byte) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\x%02x", byte);
  shown += escape;
}

// The code point of a UTF-8 character of two to four bytes, read as one already.
char32_t code_point(std::string_view character) {
  const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<std::uint8_t>(character[i])); };
  const char32_t lead_bits = character.size() == 2 ? 0x1F : character.size() == 3 ? 0x0F : 0x07;
  char32_t point = byte(0) & lead_bits;
  for (std::size_t i = 1; i < character.size(); ++i) point = point << 6 | (byte(i) & 0x3F);
  return point;
}

// The characters that take no room on a terminal: the format characters
// (byte-order mark, zero-width spaces and joiners, direction marks, embeddings,
// overrides and isolates, invisible operators, tags) and the line and paragraph separators.
bool is_invisible(char32_t point) {
  struct Range {
    char32_t first;
    char32_t last;
  };
  static constexpr Range kInvisible[] = {
      {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C},   {0x115F, 0x1160},   {0x17B4, 0x17B5},
      {0x180B, 0x180F},   {0x200B, 0x200F},   {0x2028, 0x202E},   {0x2060, 0x206F},   {0x3164, 0x3164},
      {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFFB},   {0x1D173, 0x1D17A},
      {0xE0000, 0xE0FFF},
  };
  for (const Range& range : kInvisible) {
    if (point >= range.first && point <= range.last) return true;
  }
  return false;
}

void append_code_point(std::string& shown, char32_t point) {
  char escape[16];
  std::snprintf(escape, sizeof escape, "\\u{%04X}", static_cast<unsigned>(point));
  shown += escape;
}

}  // namespace

std::string shown_text(std::string_view text, std::size_t length) {
  std::string shown;
  std::size_t characters = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (characters == length) return shown + "...";
    ++characters;
    const auto byte = static_cast<std::uint8_t>(text[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += text[i++];
      continue;
    }
    const std::size_t character = byte < 0x80 ? 0 : utf8_character_length(text.substr(i));
    // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
    const bool c1_control = character == 2 && byte == 0xC2 && static_cast<std::uint8_t>(text[i + 1]) <= 0x9F;
    if (character == 0 || c1_control) {
      append_escaped(shown, byte);
      ++i;
      continue;
    }
    if (const char32_t point = code_point(text.substr(i, character)); is_invisible(point)) {
      append_code_point(shown, point);
    } else {
      shown += text.substr(i, character);
    }
    i += character;
  }
  return shown;
}

}  // namespace kv570
