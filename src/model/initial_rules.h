#pragma once

#include <cstdint>

#include "data/program_data.h"

namespace kv570 {

// The rules of the INITIAL SETUP settings.

// What a new TX + B DELAY raised to stay below scan speed and battery save OFF TIME.
enum class TxBDelayEffect : std::uint8_t { kNothingRaised, kScanSpeedRaised, kOffTimeRaised, kBothRaised };
TxBDelayEffect apply_tx_b_delay(ProgramData& data, std::uint8_t delay);

// A new FREQUENCY RANGE erases every channel (their frequencies belong to the
// old band) and brings the band values and the RX DCS PHASE of the range.
void apply_frequency_range(ProgramData& data, std::uint16_t range);

// The six digits of SERIAL NUMBER, two to a BCD byte.
void apply_serial_number(InitialData& initial, unsigned long serial);

}  // namespace kv570
