#pragma once

#include <memory>
#include <string>

#include "console/console.h"

namespace kv570 {

// The PC text screen on a terminal through ncursesw: the 80 x 25 screen at
// the top left, attributes as colour pairs, code page 437 shown as Unicode,
// the terminal's keys turned into raw PC key codes, the speaker as the bell.
class CursesConsole : public Console {
 public:
  // Takes over the terminal. On failure (no terminal, one smaller than
  // 80 x 25) returns nullptr with a message for standard error in `error`,
  // and the terminal is left as it was.
  static std::unique_ptr<CursesConsole> open(std::string& error);
  // Restores the terminal.
  ~CursesConsole() override;

  CursesConsole(const CursesConsole&) = delete;
  CursesConsole& operator=(const CursesConsole&) = delete;

  void clear(std::uint8_t attribute) override;
  void put_char(int column, int row, std::uint8_t code, std::uint8_t attribute) override;
  void move_cursor(int column, int row) override;
  void set_cursor_shape(CursorShape shape) override;
  void flush() override;
  void discard_typeahead() override;
  std::uint16_t wait_raw_key() override;
  void sound_tone(int frequency_hz, int duration_ms) override;
  void run_shell() override;

 private:
  CursesConsole();
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kv570
