#pragma once

#include <cstdint>
#include <optional>

namespace kv570 {

// The raw PC code for a function key the terminal library decoded (its
// KEY_* number): the separate cursor and editing keys as the enhanced
// keyboard gives them, keypad keys as the numeric pad with Num Lock off.
// nullopt for keys the PC keyboard has no code for.
std::optional<std::uint16_t> raw_code_for_terminal_key(int terminal_key);

// The raw PC code for a character the terminal sent: printable ASCII with
// its US keyboard scan code, Enter, Tab, Backspace, Esc and the Ctrl
// combinations as the PC reports them. nullopt for anything else
// (characters beyond ASCII have no PC key).
std::optional<std::uint16_t> raw_code_for_terminal_char(char32_t c);

}  // namespace kv570
