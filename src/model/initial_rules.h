#pragma once

#include <cstdint>

#include "data/program_data.h"

namespace kv570 {

// The rules of the INITIAL SETUP settings.

// The numbers a setting offers, lowest to highest.
struct NumberRange {
  int lowest;
  int highest;
  constexpr bool holds(int n) const { return n >= lowest && n <= highest; }
};
inline constexpr NumberRange kLotNumbers{1, 99};
// TX + B DELAY in steps of 5 msec.
inline constexpr NumberRange kTxBDelaySteps{1, 19};
inline constexpr int kTxBDelayStepMsec = 5;
inline constexpr NumberRange kCtcssThresholds{40, 50};
// The A TONE and B TONE DECODER THRESHOLD.
inline constexpr NumberRange kToneThresholds{12, 32};

// What a new TX + B DELAY raised to stay below scan speed and battery save OFF TIME.
enum class TxBDelayEffect : std::uint8_t { kNothingRaised, kScanSpeedRaised, kOffTimeRaised, kBothRaised };
// What apply_tx_b_delay would raise, the program left as it is.
TxBDelayEffect tx_b_delay_effect(const ProgramData& data, std::uint8_t delay);
TxBDelayEffect apply_tx_b_delay(ProgramData& data, std::uint8_t delay);

// A new FREQUENCY RANGE erases every channel (their frequencies belong to the
// old band) and brings the band values and the RX DCS PHASE of the range.
void apply_frequency_range(ProgramData& data, std::uint16_t range);

// The six digits of SERIAL NUMBER, two to a BCD byte.
void apply_serial_number(InitialData& initial, unsigned long serial);

}  // namespace kv570
