#pragma once

#include <memory>
#include <string>

#include "console/console.h"

namespace kv570 {

// The PC text screen in a Windows console: a screen buffer of its own,
// 80 x 25, made the active one while the program runs; on quitting,
// Ctrl-C, Ctrl-Break and closing the window the buffer that was active
// comes back with its cursor and output mode, and the input mode; cells carry the attribute byte
// as the console's attribute and code page 437 as Unicode; keys come from
// the console's key events as raw PC codes; the speaker is a real tone.
class WindowsConsole : public Console {
 public:
  // Takes over the console. On failure (a standard handle that is not a
  // console, a window smaller than 80 x 25) returns nullptr with a message
  // for standard error in `error`, the console left as it was.
  static std::unique_ptr<WindowsConsole> open(std::string& error);
  // Puts the console back as it was.
  ~WindowsConsole() override;

  WindowsConsole(const WindowsConsole&) = delete;
  WindowsConsole& operator=(const WindowsConsole&) = delete;

  void clear(std::uint8_t attribute) override;
  void put_char(int column, int row, std::uint8_t code, std::uint8_t attribute) override;
  void move_cursor(int column, int row) override;
  void set_cursor_shape(CursorShape shape) override;
  void flush() override;
  void discard_typeahead() override;
  std::uint16_t wait_raw_key() override;
  void sound_tone(int frequency_hz, int duration_ms) override;
  void run_shell() override;
  std::uint8_t startup_attribute() const override;

 private:
  WindowsConsole();
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kv570
