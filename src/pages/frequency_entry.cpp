#include "pages/frequency_entry.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/catalogues.h"
#include "console/line_editor.h"
#include "console/prompts.h"
#include "pages/page_header.h"

namespace kv570 {

namespace {

constexpr BandLimits kUhf{25000000, 40000000, 52000000, kGrid6250Hz};
constexpr BandLimits kVhf{5000000, 13500000, 25000000, kGrid5kHz};

constexpr int kPromptRxFrequency = 74;
constexpr int kPromptTxFrequency = 75;
constexpr int kFieldLength = 9;
constexpr int kPointPosition = 4;
constexpr int kEntryColumn = 10;
constexpr int kEntryRow = 24;
constexpr int kValueColumn = 29;
constexpr int kRxRow = 6;
constexpr int kTxRow = 7;
constexpr double kUnitsPerMhz = 100000.0;

// The 9-character field and its terminator.
using FrequencyField = std::array<char, kFieldLength + 1>;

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

const BandLimits& band_limits(std::uint16_t frequency_range) {
  return (frequency_range & 0xFF) == RANGE_VHF ? kVhf : kUhf;
}

std::uint32_t raster_of(std::uint16_t grid) { return grid == kGrid5kHz ? kRaster5kHz : kRaster6250Hz; }

std::uint32_t frequency_units(std::uint32_t count, std::uint16_t grid, std::uint16_t frequency_range) {
  return count * raster_of(grid) + band_limits(frequency_range).base;
}

double frequency_mhz(std::uint32_t count, std::uint16_t grid, std::uint16_t frequency_range) {
  return frequency_units(count, grid, frequency_range) / kUnitsPerMhz;
}

std::string frequency_text(std::uint32_t count, std::uint16_t grid, std::uint16_t frequency_range) {
  if (!is_frequency_set(count)) return "OFF             ";
  char text[32];
  std::snprintf(text, sizeof text, "%3.5lf", frequency_mhz(count, grid, frequency_range));
  return text;
}

std::uint32_t entered_frequency_units(const char* text) {
  const double mhz = std::strtod(text, nullptr);
  // The field holds at most 999.99999; anything else is no frequency of a band.
  if (!(mhz >= 0.0) || mhz >= 1000.0) return 0;
  return static_cast<std::uint32_t>(mhz * kUnitsPerMhz + 0.1);
}

FrequencyPlacement place_frequency(std::uint32_t units, std::uint32_t other_count, std::uint16_t grid,
                                   std::uint16_t frequency_range, std::uint8_t step_code) {
  const BandLimits& band = band_limits(frequency_range);
  if (units < band.lowest || units > band.highest) return {msg::kLimitError, 0, other_count, grid};

  const std::uint32_t k = step_code + 1u;
  bool fits_5k = units % (k * kRaster5kHz) == 0;
  bool fits_6250 = units % (k * kRaster6250Hz) == 0;

  // The other frequency must be writable on the chosen raster too; the step
  // multiplier does not apply to it.
  std::uint32_t other_5k = other_count;
  std::uint32_t other_6250 = other_count;
  if (is_frequency_set(other_count)) {
    if (grid == kGrid5kHz) {
      if (other_count % 5 == 0) {
        other_6250 = other_count / 5 * 4;
      } else {
        fits_6250 = false;
      }
    } else {
      if (other_count % 4 == 0) {
        other_5k = other_count / 4 * 5;
      } else {
        fits_5k = false;
      }
    }
  }
  if (!fits_5k && !fits_6250) return {msg::kStepError, 0, other_count, grid};

  const bool use_6250 = band.preferred_grid == kGrid6250Hz ? fits_6250 : !fits_5k;
  if (use_6250) return {0, (units - band.base) / kRaster6250Hz, other_6250, kGrid6250Hz};
  return {0, (units - band.base) / kRaster5kHz, other_5k, kGrid5kHz};
}

void enter_rx_frequency(Screen& screen, ProgramData& data, std::size_t channel_index) {
  ChannelData& channel = data.group.channels.at(channel_index);
  const std::uint16_t range = data.initial.frequency_range;
  const BandLimits& band = band_limits(range);
  const bool was_set = is_frequency_set(channel.rx_frequency);

  show_prompt(screen, kPromptRxFrequency);
  FrequencyField field = field_with(
      "%3.5lf", was_set ? frequency_mhz(channel.rx_frequency, channel.frequency_grid, range) : band.lowest / kUnitsPerMhz);
  show_entry_start(screen, field, band);
  for (;;) {
    // F1 keeps the starting text and goes on like Enter.
    if (edit_frequency(screen, field, band, false) == EDIT_CANCELLED) break;
    const FrequencyPlacement placed = place_frequency(entered_frequency_units(field.data()), channel.tx_frequency,
                                                      channel.frequency_grid, range, data.initial.step_code);
    if (placed.message != 0) {
      show_message(screen, placed.message);
      continue;
    }
    channel.rx_frequency = placed.count;
    channel.tx_frequency = placed.other_count;
    channel.frequency_grid = placed.grid;
    write_value(screen, kValueColumn, kRxRow, frequency_text(channel.rx_frequency, channel.frequency_grid, range));
    // A newly used channel joins the scan memory list.
    if (!was_set) channel.memory_channel = 1;
    break;
  }
  show_prompt(screen, kPromptBlank);
}

void enter_tx_frequency(Screen& screen, ProgramData& data, std::size_t channel_index) {
  ChannelData& channel = data.group.channels.at(channel_index);
  const std::uint16_t range = data.initial.frequency_range;
  const BandLimits& band = band_limits(range);

  show_prompt(screen, kPromptTxFrequency);
  FrequencyField field = is_frequency_set(channel.tx_frequency)
                             ? field_with("%3.5lf", frequency_mhz(channel.tx_frequency, channel.frequency_grid, range))
                             : field_with("%09.5lf", 0.0);
  show_entry_start(screen, field, band);
  for (;;) {
    const EditResult result = edit_frequency(screen, field, band, true);
    if (result == EDIT_F1) {
      // RX = TX on the channel's raster.
      channel.tx_frequency = channel.rx_frequency;
      const std::string text = frequency_text(channel.rx_frequency, channel.frequency_grid, range);
      screen.select(Screen::Role::Highlight);
      screen.write_at(kEntryColumn, kEntryRow, text);
      write_value(screen, kValueColumn, kTxRow, text);
      break;
    }
    // A leading 0 (typed, or the untouched "000.00000") means no transmitter;
    // Esc leaves the field as it started, so a transmitting channel stays so.
    if (field[0] == '0') {
      channel.tx_frequency = kFrequencyNotSet;
      write_value(screen, kValueColumn, kTxRow, frequency_text(kFrequencyNotSet, channel.frequency_grid, range));
      channel.low_power = 0;
      screen.write_at(72, 9, "OFF");
      if (channel.emergency_channel == 1) {
        channel.emergency_channel = 0;
        data.group.emergency_channel_number = kNoChannel;
        screen.write_at(72, 14, "OFF");
      }
      break;
    }
    if (result == EDIT_CANCELLED) break;
    const FrequencyPlacement placed = place_frequency(entered_frequency_units(field.data()), channel.rx_frequency,
                                                      channel.frequency_grid, range, data.initial.step_code);
    if (placed.message != 0) {
      show_message(screen, placed.message);
      continue;
    }
    channel.tx_frequency = placed.count;
    channel.rx_frequency = placed.other_count;
    channel.frequency_grid = placed.grid;
    write_value(screen, kValueColumn, kTxRow, frequency_text(channel.tx_frequency, channel.frequency_grid, range));
    break;
  }
  show_message(screen, msg::kNone);
  show_prompt(screen, kPromptBlank);
}

}  // namespace kv570
