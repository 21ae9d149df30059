/*
 * Checks and applies the two-tone and burst tone settings, converting between the milliseconds a
 * user types and the ticks the record keeps. The check functions change nothing, and the apply
 * functions store without checking, so a typed value has to pass its check first. Group tone and
 * its length are kept in step from both sides, and so are the send switch and the encode length it
 * depends on.
 */
#include "model/two_tone_rules.h"

#include <algorithm>

#include "codec/tone_signals.h"
#include "data/messages.h"

namespace kv570 {

namespace {
// Working values of a freshly enabled two tone.
constexpr std::uint16_t kFirstToneFrequency = 2822;  // 282.2 Hz
constexpr std::uint16_t kFirstToneLength = 602;      // 1000 msec
constexpr std::uint16_t kFirstGapLength = 120;       // 200 msec
constexpr std::uint8_t kFirstAutoResetTime = 10;
constexpr std::uint16_t kFirstGroupToneLength = 1807;  // 3000 msec
constexpr std::size_t kTwoToneCodeDigits = 8;
}  // namespace

// Rounding to 5 msec hides the tick error: 1000 msec is stored as 602 ticks, which is 999.32 msec
// and shows as 1000 again. A tick is off by at most 0.83 msec, so multiples of 5 survive the round
// trip.
int tone_length_msec(std::uint16_t ticks) { return 5 * static_cast<int>(round_half_up(ticks * kTickMsec / 5)); }
int group_tone_length_msec(std::uint16_t ticks) {
  return 100 * static_cast<int>(round_half_up(ticks * kTickMsec / 100));
}
std::uint16_t msec_to_ticks(int msec) { return static_cast<std::uint16_t>(round_half_up(msec / kTickMsec)); }

Verdict check_tone_frequency(std::int64_t tenths) {
  return tenths >= kToneLowestTenths && tenths <= kToneHighestTenths ? kAcceptedVerdict : refused_by(msg::kLimitError);
}

Verdict check_tone_length(std::int64_t msec, bool zero_allowed) {
  // Has to precede the range test, which would refuse 0 as shorter than 25 msec.
  if (zero_allowed && msec == 0) return kAcceptedVerdict;
  if (msec < kToneLengthShortest || msec > kToneLengthLongest) return refused_by(msg::kLimitError);
  if (msec % kToneLengthStep != 0) return refused_by(msg::kStepError);
  return kAcceptedVerdict;
}

Verdict check_group_tone_length(std::int64_t msec) {
  if (msec == 0) return kAcceptedVerdict;
  if (msec < kGroupLengthShortest || msec > kToneLengthLongest) return refused_by(msg::kLimitError);
  if (msec % kGroupLengthStep != 0) return refused_by(msg::kStepError);
  return kAcceptedVerdict;
}

// Length 0 also switches the group tone off, while any other length leaves the chosen tone alone.
void apply_group_tone_length(ProgramData& data, std::int64_t msec) {
  TwoToneData& t = data.two_tone;
  if (msec == 0) {
    t.group_tone_length = kTwoToneOff;
    t.group_tone = 0;
  } else {
    t.group_tone_length = msec_to_ticks(static_cast<int>(msec));
  }
}

Verdict check_burst_frequency(std::int64_t tenths) {
  return tenths >= kBurstLowestTenths && tenths <= kBurstHighestTenths ? kAcceptedVerdict
                                                                       : refused_by(msg::kLimitError);
}

Verdict check_encode_length(const ProgramData& data, std::int64_t msec) {
  if (msec != 0 && (msec < kEncodeShortest || msec > kEncodeLongest)) return refused_by(msg::kLimitError);
  // Zero is exempt from the range but refused while the send switch is on, so the switch can't be
  // left without a length.
  if (msec == 0 && data.burst_tone.send_switch != 0) return refused_by(msg::kSetCallToSendSwitch);
  if (msec % kEncodeStep != 0) return refused_by(msg::kStepError);
  return kAcceptedVerdict;
}

void apply_encode_length(ProgramData& data, std::int64_t msec) {
  // Stored in steps of 10 msec, so the longest accepted length, 500, becomes 50 and fits the byte.
  data.burst_tone.encode_length = static_cast<std::uint8_t>(msec / kEncodeStep);
}

void switch_two_tone_on(ProgramData& data) {
  TwoToneData& t = data.two_tone;
  SelcallMenu& menu = data.two_tone_menu();
  t.two_tone_enable = 1;
  // Fills just the first eight characters with zeros; the rest of the field keeps its content.
  std::fill_n(menu.tx_id_number.begin(), kTwoToneCodeDigits, '0');
  menu.auto_reset_time = kFirstAutoResetTime;
  t.a_tone_frequency = t.b_tone_frequency = kFirstToneFrequency;
  t.a_tone_length = t.b_tone_length = kFirstToneLength;
  t.gap_length = kFirstGapLength;
  t.group_tone = 0;
  t.group_tone_length = kTwoToneOff;
}

void switch_two_tone_off(ProgramData& data) {
  // Channels on other selcall menus keep their menu and enable flag.
  for (auto& channel : data.group.channels) {
    if (channel.selcall_menu_number == kTwoToneMenu) {
      channel.selcall_menu_number = 0;
      channel.selcall_enable = 0;
    }
  }
  TwoToneData& t = data.two_tone;
  SelcallMenu& menu = data.two_tone_menu();
  t.two_tone_enable = 0;
  menu.tx_id_number.fill('\0');
  menu.auto_reset_time = 0;
  t.a_tone_frequency = t.b_tone_frequency = kTwoToneOff;
  t.a_tone_length = t.b_tone_length = kTwoToneOff;
  t.gap_length = kTwoToneOff;
  t.group_tone = 0;
  t.group_tone_length = kTwoToneOff;
}

void apply_group_tone(ProgramData& data, std::uint8_t group_tone) {
  TwoToneData& t = data.two_tone;
  if (group_tone == 0) {
    // Compares with the old group tone, so the new one is stored last. Going from 0 to 2 sets 1807
    // ticks, but going from 2 to 3 keeps the length already entered.
    t.group_tone_length = kTwoToneOff;
  } else if (t.group_tone == 0) {
    t.group_tone_length = kFirstGroupToneLength;
  }
  t.group_tone = group_tone;
}

int step_send_switch(const BurstToneData& burst, int value, bool right) {
  if (!right) return 0;
  // Without an encode length, Right returns the value it was given.
  return check_send_switch(burst, 1).accepted() ? 1 : value;
}

Verdict check_send_switch(const BurstToneData& burst, int value) {
  // Values other than 0 and 1 are refused whatever the encode length.
  const bool offered = value == 0 || (value == 1 && burst.encode_length != 0);
  return offered ? kAcceptedVerdict : Verdict{Refusal::kNotOffered};
}

}  // namespace kv570
