#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace kv570 {

// An 80 x 25 screen in memory with a scripted keyboard, for tests and tools.
// Asking for a key when the script is used up throws KeyScriptExhausted, so a
// test can never hang on a screen that waits for more input.
class MemoryConsole : public Console {
 public:
  struct Cell {
    std::uint8_t code = ' ';
    std::uint8_t attribute = 0x07;
  };
  struct Tone {
    int frequency_hz;
    int duration_ms;
  };
  class KeyScriptExhausted : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  MemoryConsole();

  void clear(std::uint8_t attribute) override;
  void put_char(int column, int row, std::uint8_t code, std::uint8_t attribute) override;
  void move_cursor(int column, int row) override;
  void set_cursor_shape(CursorShape shape) override { cursor_shape_ = shape; }
  void flush() override {}
  void discard_typeahead() override;
  std::uint16_t wait_raw_key() override;
  void sound_tone(int frequency_hz, int duration_ms) override { tones_.push_back({frequency_hz, duration_ms}); }
  void run_shell() override { ++shell_runs_; }

  // Script: keys that arrive while the program waits for them.
  void press(std::uint16_t raw_code) { keys_.push_back({raw_code, false}); }
  void press(std::initializer_list<std::uint16_t> raw_codes);
  // Each character as a US keyboard types it.
  void type(std::string_view text);
  // A key pressed before the program asks for one; read_key discards it.
  void press_ahead(std::uint16_t raw_code) { keys_.push_back({raw_code, true}); }
  std::size_t keys_left() const { return keys_.size(); }

  const Cell& cell(int column, int row) const { return cells_.at(index(column, row)); }
  std::uint8_t attribute_at(int column, int row) const { return cell(column, row).attribute; }
  // Row as 80 bytes of code page 437.
  std::string row_text(int row) const;
  // Characters [column, column + length) of a row.
  std::string text_at(int column, int row, int length) const;
  // The 25 rows as code page 437 text, each followed by a line feed.
  std::string full_text() const;
  // The 25 rows, each followed by a line feed, with the box-drawing codes
  // shown as ASCII so a failing test prints readably.
  std::string dump() const;
  std::string dump_attributes() const;

  // The screen text at each moment the program waited for a key, oldest first.
  const std::vector<std::string>& screens_at_key_waits() const { return waits_; }
  const std::vector<Tone>& tones() const { return tones_; }
  int shell_runs() const { return shell_runs_; }
  CursorShape cursor_shape() const { return cursor_shape_; }
  int cursor_column() const { return cursor_column_; }
  int cursor_row() const { return cursor_row_; }

 private:
  struct ScriptedKey {
    std::uint16_t code;
    bool ahead;
  };
  static std::size_t index(int column, int row);

  std::array<Cell, kColumns * kRows> cells_{};
  std::deque<ScriptedKey> keys_;
  std::vector<std::string> waits_;
  std::vector<Tone> tones_;
  int shell_runs_ = 0;
  CursorShape cursor_shape_ = CursorShape::Block;
  int cursor_column_ = 1;
  int cursor_row_ = 1;
};

}  // namespace kv570
