/*
 * Copies text for a message one character at a time, keeping printable ASCII and whole UTF-8
 * characters and writing other bytes as hex escapes.
 */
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

}  // namespace

std::string shown_text(std::string_view text, std::size_t length) {
  std::string shown;
  std::size_t characters = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    // Tested before a character is taken, so a text of exactly `length` characters comes back
    // whole, without "...".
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
      // One byte is consumed, so the second byte of a C1 control is escaped on the next pass: C2
      // 85 gives \xc2\x85 and counts as two characters.
      append_escaped(shown, byte);
      ++i;
      continue;
    }
    shown += text.substr(i, character);
    i += character;
  }
  return shown;
}

}  // namespace kv570
