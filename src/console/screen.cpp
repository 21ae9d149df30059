/*
 * Turns text into single cells on the console, using one current attribute that select or
 * set_attribute sets beforehand. Blanking and formatted output both end in write_at, which does
 * the clipping and leaves the cursor behind the text.
 */
#include "console/screen.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace kv570 {

void Screen::clear_screen() {
  console_.clear(static_cast<std::uint8_t>(console_.startup_attribute() & 0x7F));
  console_.move_cursor(1, 1);
}

std::uint8_t Screen::attribute_of(Role role) const {
  switch (role) {
    case Role::Progress: return static_cast<std::uint8_t>(display_.progress);
    case Role::Normal: return static_cast<std::uint8_t>(display_.normal);
    case Role::Message: return static_cast<std::uint8_t>(display_.message);
    case Role::Highlight: return static_cast<std::uint8_t>(display_.highlight);
    case Role::Counters: return static_cast<std::uint8_t>(display_.counters);
    case Role::Title: return static_cast<std::uint8_t>(display_.title);
  }
  return static_cast<std::uint8_t>(display_.normal);
}

// Copies the value, so a later change to the display attributes shows only after the next select.
void Screen::select(Role role) { attribute_ = attribute_of(role); }

void Screen::write_at(int column, int row, std::string_view text) {
  if (row < 1 || row > Console::kRows) return;
  int c = column;
  for (char ch : text) {
    if (c > Console::kColumns) break;
    // Cells left of column 1 are counted but not drawn: from column -1, ABCD shows C and D at
    // columns 1 and 2.
    if (c >= 1) console_.put_char(c, row, static_cast<std::uint8_t>(ch), attribute_);
    ++c;
  }
  console_.move_cursor(c > Console::kColumns ? Console::kColumns : c, row);
}

void Screen::printf_at(int column, int row, const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return;
  // vsnprintf returns the full length even when it cut the text, so the view is limited to the 255
  // characters stored.
  const auto length = static_cast<std::size_t>(n) < sizeof buffer ? static_cast<std::size_t>(n) : sizeof buffer - 1;
  write_at(column, row, std::string_view(buffer, length));
}

void Screen::blank_at(int column, int row, int count) {
  write_at(column, row, std::string(static_cast<std::size_t>(count > 0 ? count : 0), ' '));
}

void Screen::move_cursor(int column, int row) { console_.move_cursor(column, row); }

KeyCode Screen::read_key() {
  console_.discard_typeahead();
  // Waiting without this could leave the user facing an outdated screen.
  console_.flush();
  return normalize_key(console_.wait_raw_key());
}

void draw_title_line(Screen& screen, std::string_view screen_name) {
  screen.select(Screen::Role::Title);
  screen.write_at(1, 1, kReleaseText);
  screen.write_at(13, 1, kTitleBox);
  screen.blank_at(50, 1, 31);
  screen.write_at(50, 1, screen_name);
}

void draw_counter_line_labels(Screen& screen) {
  screen.select(Screen::Role::Counters);
  // Must come before the label, whose last letters and colon lie in the blanked columns.
  screen.blank_at(22, 2, 17);
  screen.write_at(1, 2, "  Remaining Selcall Menus :     ");
  screen.blank_at(58, 2, 23);
  screen.write_at(39, 2, "Remaining Channels :     ");
}

}  // namespace kv570
