/*
 * Checks which values a channel setting can be stepped to and that the offer, the step and the
 * check agree on them. The program is built once with a channel that receives but has no transmit
 * frequency, so choices that need a transmitter can be told from those that don't.
 */
#include <gtest/gtest.h>

#include "model/channel_rules.h"
#include "support/program_fixture.h"

namespace kv570 {
namespace {

// A program with one receive-only channel and two selcall menus.
ProgramData receive_only_channel() {
  ProgramData data = testing::new_program();
  create_channel_group(data);
  apply_rx_frequency(data, 0, 45000000);
  data.selcall.selcall_menu_count = 2;
  return data;
}

// One key step: from the value shown, right or left, to the value expected next.
struct Step {
  ChannelSetting setting;
  int from;
  bool right;
  int to;
};

TEST(ChannelChoices, WithoutTransmitterTheTxChoicesStayOrFallBackToOff) {
  const ProgramData data = receive_only_channel();
  ASSERT_FALSE(channel_transmits(data.group.channels[0]));
  // The timer and TX tone stay where they are, while emergency and tone lockout drop to 0. Receive
  // settings still go round: with two menus, 2 steps right to 0 and 0 steps left to 2.
  const Step steps[] = {
      {ChannelSetting::kTxTimer, 0, true, 0},          {ChannelSetting::kTxToneType, 1, true, 1},
      {ChannelSetting::kLowPower, 0, true, 0},         {ChannelSetting::kEmergencyChannel, 1, true, 0},
      {ChannelSetting::kToneLockout, 2, false, 0},     {ChannelSetting::kRxToneType, 2, true, 0},
      {ChannelSetting::kSquelchSelect, 0, true, 1},    {ChannelSetting::kSelcallMenu, 2, true, 0},
      {ChannelSetting::kSelcallMenu, 0, false, 2},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(static_cast<int>(s.setting));
    EXPECT_EQ(step_channel_setting(data, 0, s.setting, s.from, s.right), s.to);
  }
}

TEST(ChannelChoices, TheOfferedMenusAreThoseTheStepsReach) {
  ProgramData data = receive_only_channel();
  EXPECT_TRUE(channel_choice_offered(data, 0, ChannelSetting::kSelcallMenu, 2));
  EXPECT_FALSE(channel_choice_offered(data, 0, ChannelSetting::kSelcallMenu, 3));
  EXPECT_FALSE(channel_choice_offered(data, 0, ChannelSetting::kSelcallMenu, kSelcallChoiceTwoTone));
  // Enabling two tone adds its choice after the last menu, so a step right from 2 reaches it
  // instead of 0.
  data.two_tone.two_tone_enable = 1;
  EXPECT_EQ(step_channel_setting(data, 0, ChannelSetting::kSelcallMenu, 2, true), kSelcallChoiceTwoTone);
  EXPECT_TRUE(check_channel_setting(data, 0, ChannelSetting::kSelcallMenu, kSelcallChoiceTwoTone).accepted());
  EXPECT_EQ(check_channel_setting(data, 0, ChannelSetting::kSelcallMenu, 3).refusal, Refusal::kNotOffered);
}

}  // namespace
}  // namespace kv570
