#pragma once

#include <cstdint>

#include "data/program_data.h"

namespace kv570 {

// TWO TONE ENABLE: enabling gives the two-tone menu and the tones their first
// working values; disabling clears them and takes TWO TONE from the channels.
void enable_two_tone(ProgramData& data);
void disable_two_tone(ProgramData& data);

// GROUP TONE: DISABLE has no length; the first group tone gets 3000 msec.
void apply_group_tone(ProgramData& data, std::uint8_t group_tone);

}  // namespace kv570
