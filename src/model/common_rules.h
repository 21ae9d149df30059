#pragma once

#include <cstdint>

#include "data/program_data.h"
#include "model/channel_rules.h"

namespace kv570 {

// The rules of the common data page.

// SCAN SPEED must be longer than the TX + B delay of INITIAL SETUP.
Verdict check_scan_speed(const ProgramData& data, int speed);
// The shortest OFF TIME needs a TX + B delay below 50 msec.
Verdict check_off_time(const ProgramData& data, int off_time);
// BATTERY SAVE ENABLE switched on for the first time (ON TIME still 0) gives
// the battery save times their working values.
void apply_battery_save(ProgramData& data, std::uint8_t enable);
// VOICE SCRAMBLER OFF takes the scrambler from the side keys.
void apply_voice_scrambler(ProgramData& data, std::uint16_t on);

}  // namespace kv570
