/*
 * Checks the two counts drawn by show_configuration_counts, read back from the fixture's screen
 * once the queued keys have let the call return.
 */
#include "views/configuration.h"

#include <gtest/gtest.h>

#include "console/key_codes.h"
#include "support/program_fixture.h"

namespace kv570 {
namespace {

namespace raw = testing::raw;

TEST(ConfigurationCounts, CountsChannelsOfTheGroupWithAFrequency) {
  testing::PageFixture f;
  f.data.group.channel_count = 4;
  f.data.group.channels[0].rx_frequency = 100;
  f.data.group.channels[2].rx_frequency = 200;
  f.data.group.channels[9].rx_frequency = 300;  // outside the group's channels
  f.data.selcall.selcall_menu_count = 3;
  // Enter and x must not end the page: the queue is empty afterwards only if the call waits on
  // until Esc.
  f.console.press({raw::kEnter, raw_code_for_char('x'), raw::kEsc});
  show_configuration_counts(f.screen, f.data);
  EXPECT_EQ(f.console.keys_left(), 0u);
  // Channels 0 and 2 count; 1 and 3 have no frequency.
  EXPECT_EQ(f.text(28, 12, 25), "NUMBER OF CHANNEL(S)    2");
  EXPECT_EQ(f.text(28, 10, 25), "NUMBER OF SELCALL(S)    3");
  EXPECT_EQ(f.row(11), std::string(80, ' '));
}

TEST(ConfigurationCounts, WithoutAGroupShowsNoGroupAndNoSelcallCount) {
  testing::PageFixture f;
  f.data.group_count = 0;
  // Set to 3 so that row 10, blank below, shows the count left out.
  f.data.selcall.selcall_menu_count = 3;
  f.console.press(raw::kEsc);
  show_configuration_counts(f.screen, f.data);
  EXPECT_EQ(f.text(32, 11, 18), "NO GROUP AVAILABLE");
  EXPECT_EQ(f.row(10), std::string(80, ' '));
  EXPECT_EQ(f.row(12), std::string(80, ' '));
}

}  // namespace
}  // namespace kv570
