#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "console/console.h"

namespace kv570 {

// An 80 x 25 screen in memory that keeps what is drawn on it, for reading
// the screens' text without a terminal. It has no keyboard: a screen that
// waits for a key on it throws NoKeyboard, unless a subclass answers.
class ScreenCapture : public Console {
 public:
  struct Cell {
    std::uint8_t code = ' ';
    std::uint8_t attribute = 0x07;
  };
  class NoKeyboard : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  ScreenCapture();

  void clear(std::uint8_t attribute) override;
  void put_char(int column, int row, std::uint8_t code, std::uint8_t attribute) override;
  void move_cursor(int column, int row) override;
  void set_cursor_shape(CursorShape shape) override { cursor_shape_ = shape; }
  void flush() override {}
  void discard_typeahead() override {}
  std::uint16_t wait_raw_key() override;
  void sound_tone(int /*frequency_hz*/, int /*duration_ms*/) override {}
  void run_shell() override {}

  const Cell& cell(int column, int row) const { return cells_.at(index(column, row)); }
  std::uint8_t attribute_at(int column, int row) const { return cell(column, row).attribute; }
  // Row as 80 bytes of code page 437.
  std::string row_text(int row) const;
  // Characters [column, column + length) of a row.
  std::string text_at(int column, int row, int length) const;
  // The 25 rows as code page 437 text, each followed by a line feed.
  std::string full_text() const;
  // The 25 rows, each followed by a line feed, with the box-drawing codes
  // shown as ASCII so that it prints readably.
  std::string dump() const;

  CursorShape cursor_shape() const { return cursor_shape_; }
  int cursor_column() const { return cursor_column_; }
  int cursor_row() const { return cursor_row_; }

 private:
  static std::size_t index(int column, int row);

  std::array<Cell, kColumns * kRows> cells_{};
  CursorShape cursor_shape_ = CursorShape::Block;
  int cursor_column_ = 1;
  int cursor_row_ = 1;
};

}  // namespace kv570
