/*
 * Counts the channels a scan would visit and checks that side keys for scan and emergency are
 * switched off when nothing backs them. The two drop functions work on the program in place and
 * leave the other keys alone.
 */
#include "model/side_key_rules.h"

#include <gtest/gtest.h>

#include "support/program_fixture.h"

namespace kv570 {
namespace {

TEST(SideKeyRules, ScanMembersDependOnTheScanType) {
  ProgramData data = testing::new_program();
  data.group.channels[0].memory_channel = 1;
  data.group.channels[3].priority_1 = 1;
  data.group.channels[7].priority_2 = 1;
  data.scan.scan_type = SCAN_MEMORY;
  // Memory scan counts the memory channel and both priority channels, 3 in all; under rotary scan
  // the same channels give 1.
  EXPECT_EQ(count_scan_members(data), 3);
  data.scan.scan_type = SCAN_ROTARY;
  EXPECT_EQ(count_scan_members(data), 1);
  data.side_keys.key_function = {KEY_SCAN, KEY_CALL, KEY_EMERGENCY};
  // One member is too few to scan, so the SCAN key goes to OFF.
  drop_scan_keys_without_members(data);
  EXPECT_EQ(data.side_keys.key_function[0], KEY_OFF);
  drop_emergency_keys_without_emergency_channel(data);
  EXPECT_EQ(data.side_keys.key_function[2], KEY_OFF);
  EXPECT_EQ(data.side_keys.key_function[1], KEY_CALL);
}

TEST(SideKeyRules, TwoMembersAndAnEmergencyChannelKeepTheKeys) {
  ProgramData data = testing::new_program();
  data.scan.scan_type = SCAN_MEMORY;
  data.group.channels[0].memory_channel = 1;
  // One memory channel and one priority channel make two members, which is enough to keep SCAN.
  data.group.channels[1].priority_1 = 1;
  data.group.emergency_channel_number = 2;
  data.side_keys.key_function = {KEY_MONITOR, KEY_SCAN, KEY_EMERGENCY};
  drop_scan_keys_without_members(data);
  drop_emergency_keys_without_emergency_channel(data);
  EXPECT_EQ(data.side_keys.key_function[1], KEY_SCAN);
  EXPECT_EQ(data.side_keys.key_function[2], KEY_EMERGENCY);
}

}  // namespace
}  // namespace kv570
