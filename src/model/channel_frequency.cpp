/*
 * Converts between stored channel counts, frequencies in units of 10 Hz and MHz text, and fits a
 * newly entered frequency to a raster. A count means nothing without its grid and band, since both
 * the raster and the base enter the sum. Typed text becomes units first; place_frequency then
 * turns these into a count and converts the channel's other frequency along with it, because the
 * two share one grid.
 */
#include "model/channel_frequency.h"

#include <cstdio>
#include <cstdlib>

#include "data/messages.h"

namespace kv570 {

namespace {
// Both bases divide evenly by 500 and by 625, so subtracting one keeps a frequency on its raster
// and the count comes out whole.
constexpr BandLimits kUhf{25000000, 40000000, 52000000, kGrid6250Hz};
constexpr BandLimits kVhf{5000000, 13500000, 25000000, kGrid5kHz};
constexpr double kUnitsPerMhz = 100000.0;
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

  // Step code 1 gives k = 2, so the frequency must be a multiple of 1000 or 1250 units, that is 10
  // or 12.5 kHz.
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
        // Five steps of 500 units equal four of 625: count 10 becomes 8, and both lie 5000 units
        // above the base.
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

  // A frequency that fits both rasters goes to the band's preferred one. On UHF with step code 0,
  // 45000625 fits only 625 and gets count 20000625 / 625 = 32001.
  const bool use_6250 = band.preferred_grid == kGrid6250Hz ? fits_6250 : !fits_5k;
  if (use_6250) return {0, (units - band.base) / kRaster6250Hz, other_6250, kGrid6250Hz};
  return {0, (units - band.base) / kRaster5kHz, other_5k, kGrid5kHz};
}

}  // namespace kv570
