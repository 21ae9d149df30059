/*
 * Keeps a text screen as one row-major array of code and attribute pairs, so that drawn output can
 * be read back as text. put_char and cell both go through index, which turns 1-based positions
 * into array offsets and throws for a position off the screen. full_text walks the array directly,
 * dump rewrites its result as ASCII, and wait_raw_key puts that dump into its exception.
 */
#include "console/screen_capture.h"

#include <stdexcept>

namespace kv570 {

ScreenCapture::ScreenCapture() { clear(0x07); }

std::size_t ScreenCapture::index(int column, int row) {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) {
    throw std::out_of_range("ScreenCapture: position outside the 80 x 25 screen");
  }
  // Column 80 of row 25 gives 24 * 80 + 79 = 1999, the last cell.
  return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
}

void ScreenCapture::clear(std::uint8_t attribute) {
  for (auto& c : cells_) c = {' ', attribute};
}

void ScreenCapture::put_char(int column, int row, std::uint8_t code, std::uint8_t attribute) {
  cells_.at(index(column, row)) = {code, attribute};
}

void ScreenCapture::move_cursor(int column, int row) {
  cursor_column_ = column;
  cursor_row_ = row;
}

std::uint16_t ScreenCapture::wait_raw_key() {
  throw NoKeyboard("a screen waited for a key on a screen capture; screen:\n" + dump());
}

std::string ScreenCapture::row_text(int row) const { return text_at(1, row, kColumns); }

std::string ScreenCapture::text_at(int column, int row, int length) const {
  std::string text;
  // Text is cut at the right edge: column 78 with length 10 gives 3 characters. A length of zero
  // or less gives an empty string without checking the row.
  for (int c = column; c < column + length && c <= kColumns; ++c) {
    text.push_back(static_cast<char>(cell(c, row).code));
  }
  return text;
}

std::string ScreenCapture::full_text() const {
  // Filled with line feeds first, 25 * 81 = 2025 characters, so the loops only have to step over
  // the last place of a row.
  std::string text(static_cast<std::size_t>(kRows * (kColumns + 1)), '\n');
  std::size_t at = 0;
  for (std::size_t row = 0; row < static_cast<std::size_t>(kRows); ++row, ++at) {  // the line feed stays
    for (std::size_t column = 0; column < static_cast<std::size_t>(kColumns); ++column) {
      text[at++] = static_cast<char>(cells_[row * kColumns + column].code);
    }
  }
  return text;
}

std::string ScreenCapture::dump() const {
  std::string text = full_text();
  for (auto& ch : text) {
    // char may be signed, and without the cast a code such as 0xB3 could compare as negative and
    // miss its case.
    switch (static_cast<unsigned char>(ch)) {
      case 0xB3: ch = '|'; break;
      case 0xC4: ch = '-'; break;
      case 0xDA: case 0xBF: case 0xC0: case 0xD9: ch = '+'; break;
      default:
        if (static_cast<unsigned char>(ch) >= 0x80 || (static_cast<unsigned char>(ch) < 0x20 && ch != '\n')) ch = '?';
    }
  }
  return text;
}

}  // namespace kv570
