/*
 * Runs the entry of a channel's RX or TX frequency as a small dialogue on the prompt and entry
 * lines. Both functions fill a 9-character field with a starting text, let it be edited in place,
 * turn it into units, and have the channel rules check it before it is applied; a refusal shows
 * its message and opens the same field again. The page's value is then rewritten from the stored
 * channel. TX entry adds two outcomes, copying RX and switching transmit off, and the order of its
 * tests matters.
 */
#include "pages/frequency_entry.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/catalogues.h"
#include "console/line_editor.h"
#include "console/prompts.h"
#include "model/channel_rules.h"
#include "pages/page_header.h"

namespace kv570 {

namespace {

constexpr int kPromptRxFrequency = 74;
constexpr int kPromptTxFrequency = 75;
constexpr int kFieldLength = 9;
constexpr int kPointPosition = 4;
constexpr int kEntryColumn = 10;
constexpr int kEntryRow = 24;
constexpr int kValueColumn = 29;
constexpr int kRxRow = 6;
constexpr int kTxRow = 7;
constexpr int kRightValueColumn = 72;
constexpr int kLowPowerRow = 9;
constexpr int kEmergencyRow = 14;

// "ON " carries a trailing blank so that it fully covers an "OFF" already on the screen.
const char* off_on_text(int value) { return value == 0 ? "OFF" : "ON "; }
// One unit is 10 Hz: 14550000 units are 145.5 MHz.
constexpr double kUnitsPerMhz = 100000.0;

// The 9-character field and its terminator.
using FrequencyField = std::array<char, kFieldLength + 1>;

// 145.5 with "%3.5lf" becomes "145.50000", exactly nine characters. A longer text is cut to nine,
// and the zero-filled tenth place remains as the terminator.
FrequencyField field_with(const char* format, double mhz) {
  char text[32];
  std::snprintf(text, sizeof text, format, mhz);
  FrequencyField field{};
  std::memcpy(field.data(), text, std::min<std::size_t>(std::strlen(text), kFieldLength));
  return field;
}

void show_band_limits(Screen& screen, const BandLimits& band) {
  screen.select(Screen::Role::Normal);
  screen.printf_at(25, kEntryRow, "Frequency:[%3.2lfMHz]-[%3.2lfMHz]", band.lowest / kUnitsPerMhz,
                   band.highest / kUnitsPerMhz);
}

// Starting text in the highlight attribute, then the band's limits beside it.
void show_entry_start(Screen& screen, const FrequencyField& field, const BandLimits& band) {
  screen.select(Screen::Role::Highlight);
  screen.write_at(kEntryColumn, kEntryRow, field.data());
  show_band_limits(screen, band);
}

// Edits the field in place, so the text survives from one round to the next. Highlight is selected
// again on each call because drawing the band limits leaves the Normal role behind.
EditResult edit_frequency(Screen& screen, FrequencyField& field, const BandLimits& band, bool zero_allowed) {
  screen.select(Screen::Role::Highlight);
  return edit_decimal_field(screen, kEntryRow, kEntryColumn, kFieldLength, kPointPosition, field.data(),
                            band.lowest / kUnitsPerMhz, band.highest / kUnitsPerMhz, zero_allowed);
}

void write_value(Screen& screen, int column, int row, const std::string& text) {
  screen.select(Screen::Role::Normal);
  screen.write_at(column, row, text);
}

}  // namespace

void enter_rx_frequency(Screen& screen, ProgramData& data, std::size_t channel_index) {
  ChannelData& channel = data.group.channels.at(channel_index);
  const std::uint16_t range = data.initial.frequency_range;
  const BandLimits& band = band_limits(range);
  // Decides the starting text: the stored frequency, or the band's lower limit for a channel
  // without RX. Pressing Enter at once therefore submits that lower limit.
  const bool was_set = is_frequency_set(channel.rx_frequency);

  show_prompt(screen, kPromptRxFrequency);
  FrequencyField field = field_with(
      "%3.5lf", was_set ? frequency_mhz(channel.rx_frequency, channel.frequency_grid, range) : band.lowest / kUnitsPerMhz);
  show_entry_start(screen, field, band);
  for (;;) {
    // F1 keeps the starting text and goes on like Enter.
    if (edit_frequency(screen, field, band, false) == EDIT_CANCELLED) break;
    const std::uint32_t units = entered_frequency_units(field.data());
    const Verdict verdict = check_rx_frequency(data, channel_index, units);
    if (!verdict.accepted()) {
      show_message(screen, verdict.message);
      continue;
    }
    apply_rx_frequency(data, channel_index, units);
    // `channel` refers into the record, so after the apply above this shows the frequency as
    // stored on the channel's grid, not as typed.
    write_value(screen, kValueColumn, kRxRow, frequency_text(channel.rx_frequency, channel.frequency_grid, range));
    break;
  }
  show_prompt(screen, kPromptBlank);
}

void enter_tx_frequency(Screen& screen, ProgramData& data, std::size_t channel_index) {
  ChannelData& channel = data.group.channels.at(channel_index);
  const std::uint16_t range = data.initial.frequency_range;
  const BandLimits& band = band_limits(range);

  show_prompt(screen, kPromptTxFrequency);
  // "%09.5lf" pads with zeros, so a channel without TX starts with "000.00000". Its first
  // character is what the switch-off test below looks for.
  FrequencyField field = is_frequency_set(channel.tx_frequency)
                             ? field_with("%3.5lf", frequency_mhz(channel.tx_frequency, channel.frequency_grid, range))
                             : field_with("%09.5lf", 0.0);
  show_entry_start(screen, field, band);
  for (;;) {
    const EditResult result = edit_frequency(screen, field, band, true);
    // F1 must be tested before the leading 0: on a channel without TX the field still starts with
    // 0, and the copy would otherwise turn into switching transmit off.
    if (result == EDIT_F1) {
      copy_rx_to_tx(data, channel_index);
      const std::string text = frequency_text(channel.rx_frequency, channel.frequency_grid, range);
      screen.select(Screen::Role::Highlight);
      screen.write_at(kEntryColumn, kEntryRow, text);
      write_value(screen, kValueColumn, kTxRow, text);
      break;
    }
    // A leading 0 (typed, or the untouched "000.00000") means no transmitter;
    // Esc leaves the field as it started, so a transmitting channel stays so.
    if (field[0] == '0') {
      switch_transmit_off(data, channel_index);
      // This also selects the Normal role, which the two writes below rely on.
      write_value(screen, kValueColumn, kTxRow, frequency_text(channel.tx_frequency, channel.frequency_grid, range));
      // The page's other transmit settings are the page's to show again.
      screen.write_at(kRightValueColumn, kLowPowerRow, off_on_text(channel.low_power));
      screen.write_at(kRightValueColumn, kEmergencyRow, off_on_text(channel.emergency_channel));
      break;
    }
    // Esc gets this far only when the field does not start with 0. On a channel without TX it has
    // already taken the switch-off branch above.
    if (result == EDIT_CANCELLED) break;
    const std::uint32_t units = entered_frequency_units(field.data());
    const Verdict verdict = check_tx_frequency(data, channel_index, units);
    // This refusal ends the entry with nothing stored, while the others ask again.
    if (verdict.refusal == Refusal::kNeedsRx) break;
    if (!verdict.accepted()) {
      show_message(screen, verdict.message);
      continue;
    }
    apply_tx_frequency(data, channel_index, units);
    write_value(screen, kValueColumn, kTxRow, frequency_text(channel.tx_frequency, channel.frequency_grid, range));
    break;
  }
  show_message(screen, msg::kNone);
  show_prompt(screen, kPromptBlank);
}

}  // namespace kv570
