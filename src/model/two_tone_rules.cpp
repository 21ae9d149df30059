#include "model/two_tone_rules.h"

#include <algorithm>
#include <cstdlib>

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

// The whole number at the start of a length field (blanks skipped).
int read_msec(const char* text) { return static_cast<int>(std::strtol(text, nullptr, 10)); }
}  // namespace

int tone_length_msec(std::uint16_t ticks) { return 5 * static_cast<int>(round_half_up(ticks * kTickMsec / 5)); }
int group_tone_length_msec(std::uint16_t ticks) {
  return 100 * static_cast<int>(round_half_up(ticks * kTickMsec / 100));
}
std::uint16_t msec_to_ticks(int msec) { return static_cast<std::uint16_t>(round_half_up(msec / kTickMsec)); }

Verdict store_tone_frequency(std::uint16_t& field, const char* text) {
  // The 0.01 keeps 282.2 and 3487.0 from falling below themselves in binary.
  const double hz = std::strtod(text, nullptr) + 0.01;
  if (!(hz >= kToneLowest && hz <= kToneHighest)) return refused_by(msg::kLimitError);
  field = static_cast<std::uint16_t>(hz * 10);
  return kAcceptedVerdict;
}

Verdict store_tone_length(std::uint16_t& field, bool zero_allowed, const char* text) {
  const int msec = read_msec(text);
  if (zero_allowed && msec == 0) {
    field = 0;
    return kAcceptedVerdict;
  }
  if (msec < kToneLengthShortest || msec > kToneLengthLongest) return refused_by(msg::kLimitError);
  if (msec % kToneLengthStep != 0) return refused_by(msg::kStepError);
  field = msec_to_ticks(msec);
  return kAcceptedVerdict;
}

Verdict store_group_tone_length(ProgramData& data, const char* text) {
  TwoToneData& t = data.two_tone;
  const int msec = read_msec(text);
  if (msec == 0) {
    t.group_tone_length = kTwoToneOff;
    t.group_tone = 0;
    return kAcceptedVerdict;
  }
  if (msec < kGroupLengthShortest || msec > kToneLengthLongest) return refused_by(msg::kLimitError);
  if (msec % kGroupLengthStep != 0) return refused_by(msg::kStepError);
  t.group_tone_length = msec_to_ticks(msec);
  return kAcceptedVerdict;
}

Verdict store_burst_frequency(ProgramData& data, const char* text) {
  const double tenths = std::strtod(text, nullptr) * 10;
  if (!(tenths >= kBurstLowest * 10 && tenths <= kBurstHighest * 10)) return refused_by(msg::kLimitError);
  data.burst_tone.frequency = static_cast<std::uint16_t>(round_half_up(tenths));
  return kAcceptedVerdict;
}

Verdict store_encode_length(ProgramData& data, const char* text) {
  BurstToneData& b = data.burst_tone;
  const int msec = read_msec(text);
  if (msec != 0 && (msec < kEncodeShortest || msec > kEncodeLongest)) return refused_by(msg::kLimitError);
  if (msec == 0 && b.send_switch != 0) return refused_by(msg::kSetCallToSendSwitch);
  if (msec % kEncodeStep != 0) return refused_by(msg::kStepError);
  b.encode_length = static_cast<std::uint8_t>(msec / kEncodeStep);
  return kAcceptedVerdict;
}

void switch_two_tone_on(ProgramData& data) {
  TwoToneData& t = data.two_tone;
  SelcallMenu& menu = data.two_tone_menu();
  t.two_tone_enable = 1;
  std::fill_n(menu.tx_id_number.begin(), kTwoToneCodeDigits, '0');
  menu.auto_reset_time = kFirstAutoResetTime;
  t.a_tone_frequency = t.b_tone_frequency = kFirstToneFrequency;
  t.a_tone_length = t.b_tone_length = kFirstToneLength;
  t.gap_length = kFirstGapLength;
  t.group_tone = 0;
  t.group_tone_length = kTwoToneOff;
}

void switch_two_tone_off(ProgramData& data) {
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
    t.group_tone_length = kTwoToneOff;
  } else if (t.group_tone == 0) {
    t.group_tone_length = kFirstGroupToneLength;
  }
  t.group_tone = group_tone;
}

int step_send_switch(const BurstToneData& burst, int value, bool right) {
  if (!right) return 0;
  return burst.encode_length != 0 ? 1 : value;
}

}  // namespace kv570
