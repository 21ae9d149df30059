#include "model/two_tone_rules.h"

#include <algorithm>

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

void enable_two_tone(ProgramData& data) {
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

void disable_two_tone(ProgramData& data) {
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

}  // namespace kv570
