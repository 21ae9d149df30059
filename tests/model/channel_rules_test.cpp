#include "model/channel_rules.h"

#include <gtest/gtest.h>

#include <functional>

#include "data/messages.h"
#include "support/channel_fixture.h"
#include "support/new_program.h"

namespace kv570 {
namespace {

using testing::assign_menu;
using testing::define_menu;
using testing::use_channel;

// The rules that refuse a channel setting with a message, and their
// neighbours that pass, on channel 1 of a new program that transmits. The
// pages, the settings sheet and the channel table all ask these.
TEST(ChannelRules, RefusalsNameTheirMessage) {
  struct Case {
    const char* what;
    std::function<void(ProgramData&)> setup;
    ChannelSetting setting;
    int value;
    int message;  // msg::kNone: accepted
  };
  const Case cases[] = {
      {"TX INHIBIT without TX TIMER", [](ProgramData&) {}, ChannelSetting::kTxInhibitTimer, 1, msg::kTxTimerNotEnable},
      {"TX INHIBIT with TX TIMER", [](ProgramData& d) { d.group.channels[0].tx_timer_enable = 1; },
       ChannelSetting::kTxInhibitTimer, 1, msg::kNone},
      {"TONE LOCKOUT without a receive tone", [](ProgramData&) {}, ChannelSetting::kToneLockout, 1,
       msg::kSetCtcssOrDcs},
      {"TONE LOCKOUT OFF without a receive tone", [](ProgramData&) {}, ChannelSetting::kToneLockout, 0, msg::kNone},
      {"BURST TONE without a burst frequency", [](ProgramData& d) { d.burst_tone.frequency = 0xFFFF; },
       ChannelSetting::kBurstTone, 1, msg::kSetBurstToneFrequency},
      {"BURST TONE with 600.0 Hz", [](ProgramData&) {}, ChannelSetting::kBurstTone, 1, msg::kNone},
      {"EMERGENCY without a selcall menu", [](ProgramData&) {}, ChannelSetting::kEmergencyChannel, 1,
       msg::kNonSetSelcallNumber},
      {"EMERGENCY on a menu without an emergency code",
       [](ProgramData& d) {
         define_menu(d, 1, false);
         assign_menu(d.group.channels[0], 1);
       },
       ChannelSetting::kEmergencyChannel, 1, msg::kNonSetEmergencyCode},
      {"EMERGENCY on TWO TONE",
       [](ProgramData& d) {
         d.two_tone.two_tone_enable = 1;
         assign_menu(d.group.channels[0], 8);
       },
       ChannelSetting::kEmergencyChannel, 1, msg::kEmergencyNotOnTwoTone},
      {"EMERGENCY while channel 5 is the emergency channel",
       [](ProgramData& d) {
         define_menu(d, 1, true);
         assign_menu(d.group.channels[0], 1);
         assign_menu(use_channel(d, 4), 1);
         d.group.channels[4].emergency_channel = 1;
         d.group.emergency_channel_number = 5;
       },
       ChannelSetting::kEmergencyChannel, 1, msg::kEmergencyChannelIsSet},
      {"EMERGENCY with PAGER and EMERGENCY menus in the group",
       [](ProgramData& d) {
         define_menu(d, 1, true);
         define_menu(d, 2, true, 1);
         assign_menu(d.group.channels[0], 1);
         assign_menu(use_channel(d, 1), 2);
       },
       ChannelSetting::kEmergencyChannel, 1, msg::kPagerAndEmergency},
      {"EMERGENCY on a menu with an emergency code",
       [](ProgramData& d) {
         define_menu(d, 1, true);
         assign_menu(d.group.channels[0], 1);
       },
       ChannelSetting::kEmergencyChannel, 1, msg::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramData data = testing::new_program();
    use_channel(data, 0);
    c.setup(data);
    const Verdict verdict = channel_setting_rule(data, 0, c.setting, c.value);
    EXPECT_EQ(verdict, c.message == msg::kNone ? kAcceptedVerdict : refused_by(c.message));
  }
}

}  // namespace
}  // namespace kv570
