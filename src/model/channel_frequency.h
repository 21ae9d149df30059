#pragma once

#include <cstdint>
#include <string>

#include "data/program_data.h"

namespace kv570 {

inline bool is_frequency_set(std::uint32_t frequency) { return frequency != kFrequencyNotSet; }

// A channel frequency is a count of raster steps above the band base. All
// frequencies below are in units of 10 Hz (F = count x raster + base).
inline constexpr std::uint32_t kRaster5kHz = 500;
inline constexpr std::uint32_t kRaster6250Hz = 625;
inline constexpr std::uint16_t kGrid5kHz = 0;
inline constexpr std::uint16_t kGrid6250Hz = 1;

struct BandLimits {
  std::uint32_t base;
  std::uint32_t lowest;   // inclusive
  std::uint32_t highest;  // inclusive
  std::uint16_t preferred_grid;
};

// The band of InitialData.frequency_range: 1 is VHF, anything else UHF.
const BandLimits& band_limits(std::uint16_t frequency_range);

// Raster of a channel's frequency_grid, in units of 10 Hz.
std::uint32_t raster_of(std::uint16_t grid);

// The frequency of a count, in units of 10 Hz.
std::uint32_t frequency_units(std::uint32_t count, std::uint16_t grid, std::uint16_t frequency_range);
double frequency_mhz(std::uint32_t count, std::uint16_t grid, std::uint16_t frequency_range);

// "OFF" and 13 blanks for a count that is not set, else the MHz with "%3.5lf".
std::string frequency_text(std::uint32_t count, std::uint16_t grid, std::uint16_t frequency_range);

// The frequency typed into a field reading "450.00625": units of 10 Hz, the
// 0.1 absorbing the binary rounding of the decimal fraction.
std::uint32_t entered_frequency_units(const char* text);

// A new frequency placed on the channel's rasters.
struct FrequencyPlacement {
  int message;                // 0 = accepted, else LIMIT ERROR or STEP ERROR
  std::uint32_t count;        // the new frequency's count
  std::uint32_t other_count;  // the other frequency rewritten on the chosen raster
  std::uint16_t grid;
};

// Checks a new RX or TX frequency against the band, the rasters of step
// multiplier step_code + 1 and the other frequency of the channel (count on
// `grid`, or not set), and chooses the raster the band prefers.
FrequencyPlacement place_frequency(std::uint32_t units, std::uint32_t other_count, std::uint16_t grid,
                                   std::uint16_t frequency_range, std::uint8_t step_code);

}  // namespace kv570
