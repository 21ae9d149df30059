#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "console/display_attributes.h"
#include "console/key_codes.h"

namespace kv570 {

// The screen operations every screen of the program uses: a current
// attribute, text written at absolute positions, the cursor and the keyboard.
// Texts are code page 437 bytes, one cell per byte.
class Screen {
 public:
  enum class Role { Progress, Normal, Message, Highlight, Counters, Title };

  Screen(Console& console, const DisplayAttributes& display) : console_(console), display_(display) {}

  Console& console() { return console_; }
  const DisplayAttributes& display() const { return display_; }

  // Blanks all cells in the start-up attribute and puts the cursor at (1, 1).
  void clear_screen();
  void set_attribute(std::uint8_t attribute) { attribute_ = attribute; }
  void select(Role role);
  std::uint8_t attribute() const { return attribute_; }
  std::uint8_t attribute_of(Role role) const;

  // Writes the text from (column, row) to the right; cells past column 80 are dropped.
  void write_at(int column, int row, std::string_view text);
  // printf-style output at (column, row).
  void printf_at(int column, int row, const char* format, ...) __attribute__((format(printf, 4, 5)));
  void blank_at(int column, int row, int count);

  void move_cursor(int column, int row);
  void set_cursor(Console::CursorShape shape) { console_.set_cursor_shape(shape); }

  // Discards type-ahead, waits for a key and returns its normalised code.
  KeyCode read_key();
  void sound_tone(int frequency_hz, int duration_ms) { console_.sound_tone(frequency_hz, duration_ms); }

 private:
  Console& console_;
  const DisplayAttributes& display_;
  std::uint8_t attribute_ = 0x07;
};

// Title line (row 1) shared by every screen: release, title box and the screen's name.
inline constexpr std::string_view kReleaseText = "Rel 1.0     ";
inline constexpr std::string_view kTitleBox = "\xB3      KV570 ZRT                \xB3    ";
void draw_title_line(Screen& screen, std::string_view screen_name);
// Counter line (row 2) labels; the values are drawn by update_remaining_counters.
void draw_counter_line_labels(Screen& screen);
inline constexpr std::string_view kBackToMainMenu = "Esc = Back To Main Menu";

}  // namespace kv570
