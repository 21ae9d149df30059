#pragma once

// The tone-generator values the encoder computes for the radio: the two-tone
// pattern multiplier and scaled tones, the square-wave sample patterns and the
// burst-tone phase step. Frequencies are in 0.1 Hz units.

#include <array>
#include <cstdint>

namespace kv570 {

struct TwoToneScaling {
  int multiplier;   // stored as multiplier - 1
  double scaled_a;  // 0.1 Hz
  double scaled_b;
};

// The multiplier brings the higher tone near 2000 Hz when the lower one is below
// 1250 Hz; tones at least 3 % apart are both scaled by m x 0.993, closer ones
// have the higher scaled by m and the lower by m x 0.987. The multiplier is at
// least 1: the formula gives 0 only when the higher tone is above 4000 Hz (an
// OFF tone, 65535, beside a set one below 1250 Hz), and a multiplier of 0 would
// scale the set tone to nothing.
TwoToneScaling scale_two_tone(std::uint16_t a_frequency, std::uint16_t b_frequency);

// Integer part, plus 1 when the fraction is at least 0.5 (the value is not negative).
std::uint32_t round_half_up(double value);

inline constexpr std::size_t kTonePatternBytes = 30;

// 120 samples at 19200 Hz of a square wave of `hertz`: the even bytes carry the
// wave, the odd bytes the same wave a quarter period later, earliest sample in
// bit 0. A wave of 0 Hz is the formula's limit, a constant high level (all 0xFF).
std::array<std::uint8_t, kTonePatternBytes> square_wave_pattern(double hertz);

struct BurstPhaseStep {
  std::uint8_t whole;
  std::uint8_t fraction;  // 1/256
};

// Phase step of the burst-tone generator; a frequency of 0 gives the formula's
// limit, a step of 0.
BurstPhaseStep burst_phase_step(std::uint16_t frequency);

}  // namespace kv570
