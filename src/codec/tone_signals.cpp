/*
 * Computes tone values with stateless functions that can be called in any order. Two-tone scaling
 * picks an integer multiplier and then corrects each tone, the square wave is sampled into
 * interleaved bytes, and the burst step is split into a whole part and 256ths. Units differ:
 * scale_two_tone takes tenths of a hertz, square_wave_pattern plain hertz.
 */
#include "codec/tone_signals.h"

#include <algorithm>

namespace kv570 {
namespace {

constexpr double kSamplePeriod = 52.083333333333336;  // microseconds, 1000000 / 19200
constexpr int kPatternSamples = 120;
constexpr int kSamplesPerByte = 8;
constexpr double kMultiplierTarget = 20000.0;  // 2000 Hz
constexpr double kMultiplierLimit = 12500.0;   // from 1250 Hz up no multiplier is needed
constexpr double kDistinctRatio = 0.97;        // tones at least 3 % apart
constexpr double kDistinctScale = 0.993;
constexpr double kCloseLowerScale = 0.987;
constexpr double kBurstStepUnit = 5.208333;

}  // namespace

std::uint32_t round_half_up(double value) {
  const auto whole = static_cast<std::uint32_t>(value);
  // 2.5 gives 3; the value must fit in 32 bits, or the cast is undefined.
  return value - whole >= 0.5 ? whole + 1 : whole;
}

TwoToneScaling scale_two_tone(std::uint16_t a_frequency, std::uint16_t b_frequency) {
  if (a_frequency == b_frequency) return {1, double(a_frequency), double(b_frequency)};
  const double high = std::max(a_frequency, b_frequency);
  const double low = std::min(a_frequency, b_frequency);
  int multiplier = 1;
  if (low < kMultiplierLimit) {
    const double q = kMultiplierTarget / high;
    multiplier = static_cast<int>(q);
    if (q - multiplier >= 0.5) ++multiplier;
    multiplier = std::max(multiplier, 1);
  }
  double scaled_high = 0;
  double scaled_low = 0;
  // Tones 6000 and 8000 give q = 2.5, so multiplier 3; 7760 >= 6000, so both are scaled by 2.979,
  // to 17874 and 23832.
  if (high * kDistinctRatio >= low) {
    scaled_high = high * (multiplier * kDistinctScale);
    scaled_low = low * (multiplier * kDistinctScale);
  } else {
    scaled_high = high * multiplier;
    scaled_low = low * (multiplier * kCloseLowerScale);
  }
  // Puts the results back in argument order.
  if (a_frequency > b_frequency) return {multiplier, scaled_high, scaled_low};
  return {multiplier, scaled_low, scaled_high};
}

std::array<std::uint8_t, kTonePatternBytes> square_wave_pattern(double hertz) {
  std::array<std::uint8_t, kTonePatternBytes> pattern{};
  if (hertz <= 0) {
    pattern.fill(0xFF);
    return pattern;
  }
  const double half_period = 1000000 / (2 * hertz);
  double t = kSamplePeriod;
  for (int n = 0; n < kPatternSamples; ++n) {
    const auto k = static_cast<std::size_t>(n / kSamplesPerByte);
    const auto a = static_cast<long>(t / half_period);
    const auto b = static_cast<long>((half_period / 2 + t) / half_period);
    // An even count of elapsed half periods is high. Eight right shifts leave the earliest sample
    // in bit 0: at 1000 Hz nine samples are high, so bytes 0 and 2 are 0xFF and 0x01.
    pattern[2 * k] = static_cast<std::uint8_t>(pattern[2 * k] >> 1 | (a % 2 == 0 ? 0x80 : 0));
    pattern[2 * k + 1] = static_cast<std::uint8_t>(pattern[2 * k + 1] >> 1 | (b % 2 == 0 ? 0x80 : 0));
    t += kSamplePeriod;
  }
  return pattern;
}

BurstPhaseStep burst_phase_step(std::uint16_t frequency) {
  if (frequency == 0) return {0, 0};
  const double x = 64 / ((1000000.0 / frequency) / kBurstStepUnit);
  auto whole = static_cast<unsigned>(x);
  const double y = (x - whole) * 256;
  auto fraction = static_cast<unsigned>(y);
  if (y - fraction >= 0.5) ++fraction;
  // Carries a fraction rounded up to 256, which the byte cast would otherwise turn into 0, losing
  // a whole step.
  if (fraction >= 256) {
    ++whole;
    fraction = 0;
  }
  return {static_cast<std::uint8_t>(whole), static_cast<std::uint8_t>(fraction)};
}

}  // namespace kv570
