/*
 * Asks the channel setting rule about one value at a time and compares its verdict with the
 * message text expected, or with plain acceptance. A table gives each case a setup that brings a
 * fresh program into the state the rule looks at; the rule is then called directly, without a page
 * or an editor. Refusing cases have neighbours that differ in the one condition that matters,
 * which shows what the rule depends on.
 */
#include "model/channel_rules.h"

#include <gtest/gtest.h>

#include <cstddef>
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
// pages, the settings sheet and the channel table all ask these; each
// refusal is checked here with the message line the page shows for it.
TEST(ChannelRules, RefusalsNameTheirMessage) {
  struct Case {
    const char* what;
    std::function<void(ProgramData&)> setup;
    ChannelSetting setting;
    int value;
    const char* message;  // the message line's text; nullptr: accepted
  };
  // The cases build up what EMERGENCY needs: a menu assigned, a code in that menu, no two tone, no
  // other emergency channel and no pager menu beside it in the group. Each refusal has its own
  // text, so a case must meet the earlier needs to reach the message it is about.
  const Case cases[] = {
      {"TX INHIBIT without TX TIMER", [](ProgramData&) {}, ChannelSetting::kTxInhibitTimer, 1,
       "TX TIMER NOT ENABLE !! Press any key to continue ..."},
      {"TX INHIBIT with TX TIMER", [](ProgramData& d) { d.group.channels[0].tx_timer_enable = 1; },
       ChannelSetting::kTxInhibitTimer, 1, nullptr},
      {"TONE LOCKOUT without a receive tone", [](ProgramData&) {}, ChannelSetting::kToneLockout, 1,
       "SET CTCSS TONE OR DCS CODE !! Press any key to continue ..."},
      {"TONE LOCKOUT OFF without a receive tone", [](ProgramData&) {}, ChannelSetting::kToneLockout, 0, nullptr},
      {"BURST TONE without a burst frequency", [](ProgramData& d) { d.burst_tone.frequency = 0xFFFF; },
       ChannelSetting::kBurstTone, 1, "Prease set Burst Tone Frequency before !!!"},
      {"BURST TONE with 600.0 Hz", [](ProgramData&) {}, ChannelSetting::kBurstTone, 1, nullptr},
      {"EMERGENCY without a selcall menu", [](ProgramData&) {}, ChannelSetting::kEmergencyChannel, 1,
       "NON SET SELCALL NUMBER !! Press any key to continue ..."},
      {"EMERGENCY on a menu without an emergency code",
       [](ProgramData& d) {
         // The false leaves menu 1 without an emergency code. The menu is assigned all the same,
         // so the refusal is about the code and not about a missing menu.
         define_menu(d, 1, false);
         assign_menu(d.group.channels[0], 1);
       },
       ChannelSetting::kEmergencyChannel, 1, "NON SET EMERGENCY CODE !! Press any key to continue ..."},
      {"EMERGENCY on TWO TONE",
       [](ProgramData& d) {
         d.two_tone.two_tone_enable = 1;
         // Choice 8 stands for TWO TONE here, beyond the numbered menus.
         assign_menu(d.group.channels[0], 8);
       },
       ChannelSetting::kEmergencyChannel, 1, "EMERGENCY IS NOT ALLOWED ON TWO TONE !! Press any key to continue ..."},
      {"EMERGENCY while channel 5 is the emergency channel",
       [](ProgramData& d) {
         define_menu(d, 1, true);
         assign_menu(d.group.channels[0], 1);
         assign_menu(use_channel(d, 4), 1);
         d.group.channels[4].emergency_channel = 1;
         // The group keeps the emergency channel as a number counted from 1, so channels[4] is 5.
         // Flag and number are set together to keep the program consistent.
         d.group.emergency_channel_number = 5;
       },
       ChannelSetting::kEmergencyChannel, 1, "EMERGENCY CH IS SET !! Press any key to continue ..."},
      {"EMERGENCY with PAGER and EMERGENCY menus in the group",
       [](ProgramData& d) {
         define_menu(d, 1, true);
         // The last argument makes menu 2 a PAGER menu. It is assigned to channel 2, yet it blocks
         // EMERGENCY on channel 1, since the rule looks at the whole group.
         define_menu(d, 2, true, 1);
         assign_menu(d.group.channels[0], 1);
         assign_menu(use_channel(d, 1), 2);
       },
       ChannelSetting::kEmergencyChannel, 1, "PAGER AND EMERGENCY IN GROUP DATA !! Press any key to continue ..."},
      {"EMERGENCY on a menu with an emergency code",
       [](ProgramData& d) {
         define_menu(d, 1, true);
         assign_menu(d.group.channels[0], 1);
       },
       ChannelSetting::kEmergencyChannel, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramData data = testing::new_program();
    // The channel is put in use before the setup runs, so a setup can build on it or change it.
    use_channel(data, 0);
    c.setup(data);
    const Verdict verdict = channel_setting_rule(data, 0, c.setting, c.value);
    if (c.message == nullptr) {
      EXPECT_EQ(verdict, kAcceptedVerdict);
      continue;
    }
    // The message number means something only for this kind of refusal, so the test stops here
    // before using it as an index.
    ASSERT_EQ(verdict.refusal, Refusal::kMessage);
    EXPECT_EQ(kMessages.at(static_cast<std::size_t>(verdict.message)), c.message);
  }
}

}  // namespace
}  // namespace kv570
