/*
 * Draws the channel table and the counts screen, and waits for Esc on each. Table text is built a
 * row at a time by group_information_row, whose field widths must match the heading drawn above
 * it. Drawing is not read-only, since building a row can change the channel's tone types. When the
 * group count is not 1 the counts replace the table; the drawing and the key-waiting code both
 * test this, so the two tests must agree.
 */
#include "views/group_information.h"

#include "data/tone_tables.h"
#include "pages/frequency_entry.h"
#include "pages/page_header.h"
#include "views/configuration.h"

namespace kv570 {

namespace {

constexpr int kFirstTableRow = 5;
constexpr int kTableRows = 19;

const char* mark(std::uint8_t on) { return on ? "O" : "X"; }

// Both forms take ten columns: nine dashes and a space, or for example "146.12500 ".
void append_frequency(std::string& row, std::uint32_t count, std::uint16_t grid, std::uint16_t range) {
  if (!is_frequency_set(count)) {
    row += "--------- ";
    return;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%3.5lf ", frequency_mhz(count, grid, range));
  row += text;
}

// A tone index outside its table shows as question marks of the label's width.
std::string short_label(std::uint8_t type, std::uint8_t code) {
  const std::string_view label = tone_label(type, code, ToneForm::Short);
  if (!label.empty()) return std::string(label);
  // Keeps the columns to the right in place: five marks follow "C ", three follow the longer "D N
  // " or "D I ", seven characters either way.
  return std::string(type == kToneCtcss ? 5 : 3, '?');
}

void append_tone(std::string& row, std::uint8_t type, std::uint8_t code, std::uint8_t phase, const char* end) {
  if (type == kToneNone) {
    row += "N -----";
  } else if (type == kToneCtcss) {
    row += "C " + short_label(type, code);
  } else if (type == kToneDcs) {
    row += std::string("D ") + (phase ? "I " : "N ") + short_label(type, code);
  } else {
    row += "?????";
  }
  row += end;
}

void draw_table(Screen& screen, ProgramData& data) {
  screen.select(Screen::Role::Normal);
  // Column 11 is just after "GROUP : ", eight characters starting at column 3.
  screen.printf_at(11, 3, "%d", 1);
  for (int index = 0; index < kTableRows; ++index) {
    const int row = kFirstTableRow + index;
    // The count comes from the program data, so the array size is tested as well before indexing.
    // Rows past the last channel are blanked, which clears old text on a redraw.
    if (index < data.group.channel_count && index < static_cast<int>(kChannelCount)) {
      screen.write_at(2, row, group_information_row(data.group.channels[static_cast<std::size_t>(index)], index,
                                                    data.initial.frequency_range));
    } else {
      screen.blank_at(2, row, 74);
    }
  }
}

}  // namespace

std::string group_information_row(ChannelData& c, int index, std::uint16_t frequency_range) {
  std::string row;
  char number[16];
  std::snprintf(number, sizeof number, "%02d  ", index + 1);
  row += number;
  append_frequency(row, c.rx_frequency, c.frequency_grid, frequency_range);
  append_frequency(row, c.tx_frequency, c.frequency_grid, frequency_range);
  // Both codes must be zero. If one direction has a tone, the other keeps its stored type even
  // with code 0.
  if (c.rx_tone_code == 0 && c.tx_tone_code == 0) {
    c.rx_tone_type = kToneNone;
    c.tx_tone_type = kToneNone;
  }
  append_tone(row, c.rx_tone_type, c.rx_tone_code, c.rx_dcs_phase, " ");
  append_tone(row, c.tx_tone_type, c.tx_tone_code, c.tx_dcs_phase, "  ");
  row += std::string(mark(c.tx_timer_enable)) + "   ";
  row += std::string(mark(c.tx_inhibit_timer_enable)) + "   ";
  row += std::string(mark(c.busy_lockout_enable)) + "   ";
  row += !c.tone_lockout ? "X   " : c.tone_lockout_type == 0 ? "I   " : "C   ";
  row += c.low_power ? "L  " : "H  ";
  if (!c.selcall_enable) {
    row += " X ";
  } else if (c.selcall_menu_number == kTwoToneMenu) {
    row += "TWO";
  } else if (c.selcall_menu_number < kSelcallMenuMax) {
    row += " " + std::to_string(c.selcall_menu_number + 1) + " ";
  } else {
    row += " ? ";  // a menu number no menu has, from a damaged image
  }
  row += "  ";
  row += std::string(mark(c.emergency_channel)) + "  ";
  row += std::string(mark(c.priority_1)) + "  ";
  row += std::string(mark(c.priority_2)) + "   ";
  row += std::string(mark(c.memory_channel)) + " ";
  return row;
}

void draw_group_information(Screen& screen, ProgramData& data) {
  screen.clear_screen();
  draw_title_line(screen, "GROUP INFORMATION     ");
  screen.set_attribute(kHeadingAttribute);
  screen.write_at(3, 3, "GROUP : ");
  screen.write_at(2, 4, "CH  RX FREQ   TX FREQ   TN RX   TN TX   TOT TIT BLO TLO PWR SEL EMG P1 P2 MEM");
  screen.select(Screen::Role::Normal);
  screen.write_at(2, 25, kBackToMainMenu);
  if (data.group_count != 1) {
    draw_configuration_counts(screen, data);
    return;
  }
  draw_table(screen, data);
}

void show_group_information(Screen& screen, ProgramData& data) {
  draw_group_information(screen, data);
  if (data.group_count != 1) {
    while (screen.read_key() != key::kEsc) {
    }
    return;
  }
  for (;;) {
    const KeyCode k = screen.read_key();
    if (k == key::kEsc) return;
    // Both keys redraw the same table, as there is just one group here.
    if (k == key::kLeft || k == key::kRight) draw_table(screen, data);
  }
}

void show_radio_configuration(Screen& screen, const ProgramData& data) {
  screen.clear_screen();
  draw_title_line(screen, "RADIO CONFIGURATION   ");
  screen.select(Screen::Role::Normal);
  screen.write_at(2, 25, kBackToMainMenu);
  // This call does the waiting for Esc, so no key loop is needed here.
  show_configuration_counts(screen, data);
}

}  // namespace kv570
