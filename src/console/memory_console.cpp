/*
 * Keeps the screen as an array of cells and plays back a key script in place of a keyboard. Keys
 * leave the queue in the order they were scripted, and each wait records the screen text before it
 * takes one. The text functions only read the cells, so they can be called between keys without
 * disturbing the script.
 */
#include "console/memory_console.h"

#include <cstdio>

#include "console/key_codes.h"

namespace kv570 {

MemoryConsole::MemoryConsole() { clear(0x07); }

// Counts row by row from 0: (1, 1) is 0 and (80, 25) is 1999.
std::size_t MemoryConsole::index(int column, int row) {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) {
    throw std::out_of_range("MemoryConsole: position outside the 80 x 25 screen");
  }
  return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
}

void MemoryConsole::clear(std::uint8_t attribute) {
  for (auto& c : cells_) c = {' ', attribute};
}

void MemoryConsole::put_char(int column, int row, std::uint8_t code, std::uint8_t attribute) {
  cells_.at(index(column, row)) = {code, attribute};
}

void MemoryConsole::move_cursor(int column, int row) {
  cursor_column_ = column;
  cursor_row_ = row;
}

void MemoryConsole::press(std::initializer_list<std::uint16_t> raw_codes) {
  for (auto code : raw_codes) press(code);
}

void MemoryConsole::type(std::string_view text) {
  for (char c : text) press(raw_code_for_char(c));
}

// Stops at the first key scripted with press; a key queued ahead behind it stays until it reaches
// the front.
void MemoryConsole::discard_typeahead() {
  while (!keys_.empty() && keys_.front().ahead) keys_.pop_front();
}

std::uint16_t MemoryConsole::wait_raw_key() {
  // Recorded before the check, so the screen of a wait that throws is kept too.
  waits_.push_back(full_text());
  if (keys_.empty()) {
    throw KeyScriptExhausted("the program asked for a key after the test's key script ended; screen:\n" + dump());
  }
  const auto code = keys_.front().code;
  keys_.pop_front();
  return code;
}

std::string MemoryConsole::row_text(int row) const { return text_at(1, row, kColumns); }

std::string MemoryConsole::text_at(int column, int row, int length) const {
  std::string text;
  // A length running past column 80 is cut there, while a bad row throws in cell.
  for (int c = column; c < column + length && c <= kColumns; ++c) {
    text.push_back(static_cast<char>(cell(c, row).code));
  }
  return text;
}

std::string MemoryConsole::full_text() const {
  // Filled with line feeds, so the loop only has to skip each 81st position.
  std::string text(static_cast<std::size_t>(kRows * (kColumns + 1)), '\n');
  std::size_t at = 0;
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    text[at++] = static_cast<char>(cells_[i].code);
    if ((i + 1) % kColumns == 0) ++at;  // past the line feed
  }
  return text;
}

std::string MemoryConsole::dump() const {
  std::string text = full_text();
  for (auto& ch : text) {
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

std::string MemoryConsole::dump_attributes() const {
  std::string text;
  char hex[4];
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kColumns; ++c) {
      std::snprintf(hex, sizeof hex, "%02X", cell(c, r).attribute);
      text += hex;
    }
    text.push_back('\n');
  }
  return text;
}

}  // namespace kv570
