/*
 * Checks the page header and the counters of remaining selcall menus and channels.
 * compute_remaining_counters returns the figures and full flags, while update_remaining_counters
 * draws them and stores the flags in the program data.
 */
#include "pages/page_header.h"

#include <gtest/gtest.h>

#include "data/defaults.h"
#include "support/screen_fixture.h"

namespace kv570 {
namespace {

ProgramData new_program() {
  ProgramData data{};
  set_new_program_counts(data);
  make_initial_defaults(data, {2000, 1, 1});
  make_program_defaults(data);
  return data;
}

TEST(RemainingCounters, NewProgramHasSevenMenusAndSixteenChannelsAndIsFull) {
  testing::ScreenFixture f;
  ProgramData data = new_program();
  draw_page_header(f.screen, 3);
  update_remaining_counters(f.screen, data);
  EXPECT_EQ(f.row(1).substr(49, 31), "EDIT COMMON/CHANNEL DATA (3/7) ");
  EXPECT_EQ(f.row(2), "  Remaining Selcall Menus : 7         Remaining Channels : 16                   ");
  EXPECT_EQ(f.attr(1, 2), 0x70);
  EXPECT_EQ(f.attr(80, 2), 0x70);
  // Full and 16 remaining do not conflict: all 16 channel records exist, but none has a frequency
  // yet.
  EXPECT_EQ(data.channels_full, 1);
  EXPECT_EQ(data.selcall_menus_full, 0);
}

TEST(RemainingCounters, BudgetCases) {
  struct Case {
    const char* what;
    int menus;
    int tags_per_menu;
    int group_count;
    int channel_count;
    int used_channels;
    int expected_menus;
    int expected_channels;
    bool menus_full;
    bool channels_full;
  };
  // The sizes fit 56 bytes per menu plus 9 per tag, raised to the next higher multiple of 16: 56
  // costs 64, 128 costs 144 and 596 costs 608. The free figures are what is left of 2048. When
  // that is negative, the counters go negative too: -912 / 16 = -57 channels, and -912 / 64 =
  // -14.25 is taken down to -15 menus.
  const Case cases[] = {
      // 272 + 7 x 64 + 256 = 976 used: the first branch shows 7 - 7 = 0 and keeps the flag clear.
      {"seven empty menus", 7, 0, 1, 16, 0, 0, 16, false, true},
      // A menu with 8 tags is 128 bytes and costs 144: 272 + 7 x 144 + 256 = 1536, free 512.
      {"seven menus of 8 tags", 7, 8, 1, 16, 3, 0, 13, false, true},
      // 60 tags make 596 bytes, costing 608: 272 + 4 x 608 + 256 = 2960, free -912.
      {"memory exhausted", 4, 60, 1, 12, 0, -15, -57, true, true},
      {"no channel group", 0, 0, 0, 0, 0, 7, 16, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramData data = new_program();
    data.selcall.selcall_menu_count = static_cast<std::int16_t>(c.menus);
    for (int m = 0; m < c.menus; ++m) data.selcall_menus[static_cast<std::size_t>(m)].status_tag_count = static_cast<std::uint8_t>(c.tags_per_menu);
    data.group_count = static_cast<std::int16_t>(c.group_count);
    data.channel_count = static_cast<std::int16_t>(c.channel_count);
    // A channel counts as used once it has a frequency, so 3 used ones leave 16 - 3 = 13.
    for (int i = 0; i < c.used_channels; ++i) data.group.channels[static_cast<std::size_t>(i)].rx_frequency = 32000;
    const RemainingCounters counters = compute_remaining_counters(data);
    EXPECT_EQ(counters.selcall_menus, c.expected_menus);
    EXPECT_EQ(counters.channels, c.expected_channels);
    EXPECT_EQ(counters.selcall_menus_full, c.menus_full);
    EXPECT_EQ(counters.channels_full, c.channels_full);
  }
}

}  // namespace
}  // namespace kv570
