#pragma once

#include <cstdint>

#include "data/program_data.h"
#include "model/channel_rules.h"
#include "model/verdict.h"

namespace kv570 {

// TWO TONE ENABLE: enabling gives the two-tone menu and the tones their first
// working values; disabling clears them and takes TWO TONE from the channels.
void switch_two_tone_on(ProgramData& data);
void switch_two_tone_off(ProgramData& data);

// GROUP TONE: DISABLE has no length; the first group tone gets 3000 msec.
void apply_group_tone(ProgramData& data, std::uint8_t group_tone);

// The radio counts tone lengths in ticks of 1.66 msec.
inline constexpr double kTickMsec = 1.66;

// Tone and gap lengths are shown to 5 msec, the group tone length to 100 msec.
int tone_length_msec(std::uint16_t ticks);
int group_tone_length_msec(std::uint16_t ticks);
std::uint16_t msec_to_ticks(int msec);

// Limits of the typed values, in Hz and msec.
inline constexpr double kToneLowest = 282.2;
inline constexpr double kToneHighest = 3487.01;
inline constexpr double kBurstLowest = 600.0;
inline constexpr double kBurstHighest = 3150.0;
// The same in the tenths of Hz the record keeps.
inline constexpr std::int64_t kToneLowestTenths = 2822;
inline constexpr std::int64_t kToneHighestTenths = 34870;
inline constexpr std::int64_t kBurstLowestTenths = 6000;
inline constexpr std::int64_t kBurstHighestTenths = 31500;
inline constexpr int kToneLengthShortest = 25;
inline constexpr int kToneLengthLongest = 10000;
inline constexpr int kToneLengthStep = 5;
inline constexpr int kGroupLengthShortest = 100;
inline constexpr int kGroupLengthStep = 100;
inline constexpr int kEncodeShortest = 100;
inline constexpr int kEncodeLongest = 500;
inline constexpr int kEncodeStep = 10;

// The typed values of the page, checked in the units it shows (tenths of Hz,
// msec): LIMIT ERROR or STEP ERROR refuse a value, which then changes nothing.
Verdict check_tone_frequency(std::int64_t tenths);
Verdict check_tone_length(std::int64_t msec, bool zero_allowed);
// A GROUP TONE LENGTH of 0 means no group tone.
Verdict check_group_tone_length(std::int64_t msec);
void apply_group_tone_length(ProgramData& data, std::int64_t msec);
Verdict check_burst_frequency(std::int64_t tenths);
// Sending on PTT needs an encode length.
Verdict check_encode_length(const ProgramData& data, std::int64_t msec);
void apply_encode_length(ProgramData& data, std::int64_t msec);
// SEND SWITCH: Right offers PTT / CALL (1) only while the burst tone has an
// encode length; Left is always CALL (0).
int step_send_switch(const BurstToneData& burst, int value, bool right);
// The same as a rule: PTT / CALL is not offered without an encode length.
Verdict check_send_switch(const BurstToneData& burst, int value);

}  // namespace kv570
