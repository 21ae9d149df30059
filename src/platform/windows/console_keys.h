#pragma once

#include <cstdint>
#include <optional>

namespace kv570 {

// One key press as the Windows console reports it (KEY_EVENT_RECORD), in
// the few fields that make its PC code.
struct ConsoleKeyPress {
  std::uint16_t virtual_key = 0;
  std::uint16_t scan_code = 0;
  char16_t character = 0;
  bool enhanced = false;  // ENHANCED_KEY: the grey keys, numeric-pad Enter and "/"
  bool shift = false;
  bool ctrl = false;
  bool alt = false;  // without Ctrl: AltGr reports both and types a character
};

// The raw PC code of the enhanced-keyboard read for a key press: scan code
// and character, 0xE0 as character for the grey cursor and editing keys.
// nullopt for a modifier key alone and for keys the terminal build drops too
// (Alt and Ctrl with a grey key, characters beyond ASCII).
std::optional<std::uint16_t> raw_code_for_key_press(const ConsoleKeyPress& key);

}  // namespace kv570
