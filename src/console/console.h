#pragma once

#include <cstdint>

namespace kv570 {

// The platform side of the 80 x 25 PC text screen, its keyboard and speaker.
// Cells hold code page 437 character codes and PC attribute bytes
// (foreground bits 0-3, background bits 4-6, blink bit 7).
// Columns and rows are counted from 1, as everywhere on the screens.
class Console {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  enum class CursorShape { Hidden, Block };

  virtual ~Console() = default;

  // Fills all cells with blanks in the given attribute.
  virtual void clear(std::uint8_t attribute) = 0;
  virtual void put_char(int column, int row, std::uint8_t code, std::uint8_t attribute) = 0;
  virtual void move_cursor(int column, int row) = 0;
  virtual void set_cursor_shape(CursorShape shape) = 0;
  // Makes everything written so far visible.
  virtual void flush() = 0;

  // Drops every key that was pressed before this call.
  virtual void discard_typeahead() = 0;
  // Waits for the next key and returns its raw PC code: scan code in the
  // high byte, character in the low byte, 0xE0 as character for the separate
  // cursor and editing keys of the enhanced keyboard.
  virtual std::uint16_t wait_raw_key() = 0;

  virtual void sound_tone(int frequency_hz, int duration_ms) = 0;

  // Hands the terminal to the user's interactive shell and waits for it to end.
  virtual void run_shell() = 0;

  // The attribute under the cursor when the program started (blink removed);
  // clearing the screen fills the cells with it.
  virtual std::uint8_t startup_attribute() const { return 0x07; }
};

}  // namespace kv570
