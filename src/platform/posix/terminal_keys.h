#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kv570 {

// The raw PC code for a function key the terminal library decoded (its
// KEY_* number, or one of the keypad numbers below): the separate cursor and
// editing keys as the enhanced keyboard gives them, the numeric pad's keys as
// it gives them with Num Lock on. nullopt for keys the PC keyboard has no
// code for.
std::optional<std::uint16_t> raw_code_for_terminal_key(int terminal_key);

// What the numeric pad sends in the application keypad mode, which the
// terminal is switched to together with the cursor keys. Many terminal
// descriptions name none or only a few of these; the rest would arrive as
// Esc and letters unless they are made known, each with its own terminal
// key number. `capabilities` are the names descriptions give the key.
struct KeypadKey {
  std::string_view sequence;
  int terminal_key;
  std::array<const char*, 2> capabilities;
};
std::vector<KeypadKey> application_keypad_keys();

// Makes the terminal library read every numeric pad key as a key that
// raw_code_for_terminal_key knows: the sequences the current terminal's
// description gives the keypad keys and the application keypad sequences
// above. Call after the library's screen is set up.
void define_keypad_keys();

// The raw PC code for a character the terminal sent: printable ASCII with
// its US keyboard scan code, Enter, Tab, Backspace, Esc and the Ctrl
// combinations as the PC reports them. nullopt for anything else
// (characters beyond ASCII have no PC key).
std::optional<std::uint16_t> raw_code_for_terminal_char(char32_t c);

}  // namespace kv570
