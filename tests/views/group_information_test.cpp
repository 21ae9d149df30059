/*
 * Checks the channel table and the configuration page as exact text. Single rows are built by
 * calling group_information_row with a channel, its zero-based index and the frequency range. The
 * page tests queue their keys, ending in Esc, before they show the page, then read the screen by
 * column, row and width.
 */
#include "views/group_information.h"

#include <gtest/gtest.h>

#include "console/key_codes.h"
#include "support/program_fixture.h"

namespace kv570 {
namespace {

namespace raw = testing::raw;

// The row of a channel without frequencies, 77 characters for columns 2 to 78. Its first two
// characters are the channel number, replaced for each row.
const std::string kUnusedRow = "01  --------- --------- N ----- N -----  X   X   X   X   H   X   X  X  X   X ";

TEST(GroupInformation, NewProgram) {
  testing::PageFixture f;
  // Right must be taken without ending the page; Esc ends it.
  f.console.press({raw::kRight, raw::kEsc});
  show_group_information(f.screen, f.data);
  EXPECT_EQ(f.console.keys_left(), 0u);
  EXPECT_EQ(f.text(50, 1, 22), "GROUP INFORMATION     ");
  EXPECT_EQ(f.row(3), "  GROUP : 1" + std::string(69, ' '));
  EXPECT_EQ(f.text(2, 4, 77), "CH  RX FREQ   TX FREQ   TN RX   TN TX   TOT TIT BLO TLO PWR SEL EMG P1 P2 MEM");
  EXPECT_EQ(f.attr(2, 4), kHeadingAttribute);
  EXPECT_EQ(f.attr(3, 3), kHeadingAttribute);
  for (int i = 0; i < 16; ++i) {
    std::string expected = kUnusedRow;
    // Two digits from the zero-based index: i = 9 gives 1 and 0, channel 10, on screen row 14.
    expected[0] = static_cast<char>('0' + (i + 1) / 10);
    expected[1] = static_cast<char>('0' + (i + 1) % 10);
    EXPECT_EQ(f.text(2, 5 + i, 77), expected) << "channel " << i + 1;
  }
  for (int r = 21; r <= 23; ++r) EXPECT_EQ(f.row(r), std::string(80, ' '));
  EXPECT_EQ(f.text(2, 25, 23), "Esc = Back To Main Menu");
}

TEST(GroupInformation, RowsOfUsedChannels) {
  struct Case {
    const char* what;
    std::function<void(ChannelData&)> set;
    std::uint16_t range;
    std::string row;
  };
  const Case cases[] = {
      {"CTCSS both ways, 77 characters",
       [](ChannelData& c) {
         // Frequencies are counts of raster steps above a base: 32000 x 6.25 kHz is 200 MHz, and
         // 450 MHz then puts the UHF base at 250 MHz.
         c.rx_frequency = 32000;  // 450.00000 on 6.25 kHz
         c.tx_frequency = 32001;
         c.rx_tone_type = kToneCtcss;
         // Tone codes are numbers in a tone list, not frequencies: 13 prints as 100.0 and 1 as
         // 67.0.
         c.rx_tone_code = 13;
         c.tx_tone_type = kToneCtcss;
         c.tx_tone_code = 1;
         c.tx_timer_enable = 1;
         c.tone_lockout = 1;
         // Type 1 prints C under TLO; the next case leaves the type alone and gets I.
         c.tone_lockout_type = 1;
         c.low_power = 1;
         c.memory_channel = 1;
         c.priority_1 = 1;
       },
       RANGE_UHF, "03  450.00000 450.00625 C 100.0 C 67.0   O   X   X   C   L   X   X  O  X   O "},
      {"DCS with the TX phase inverted, selcall menu 2, emergency",
       [](ChannelData& c) {
         c.rx_frequency = 40001;  // 450.00500 on 5 kHz
         c.tx_frequency = kFrequencyNotSet;
         // Grid 0 counts in 5 kHz steps: 40001 x 5 kHz is 200.005 MHz above the same 250 MHz base.
         c.frequency_grid = 0;
         c.rx_tone_type = kToneDcs;
         c.rx_tone_code = 104;
         c.tx_tone_type = kToneDcs;
         c.tx_tone_code = 1;
         // Only the TX phase is set, so the RX code keeps N while TX prints I.
         c.tx_dcs_phase = 1;
         c.selcall_enable = 1;
         // Menu numbers are stored from zero, so 1 prints as 2.
         c.selcall_menu_number = 1;
         c.emergency_channel = 1;
         c.tone_lockout = 1;
         c.priority_2 = 1;
       },
       RANGE_UHF, "03  450.00500 --------- D N 754 D I 023  X   X   X   I   H   2   O  X  O   X "},
      {"TWO TONE on VHF",
       [](ChannelData& c) {
         // 20000 x 5 kHz is 100 MHz, so the VHF base is 50 MHz; the range passed in decides which
         // base applies.
         c.rx_frequency = 20000;  // 150.00000 on 5 kHz
         c.tx_frequency = 20000;
         c.frequency_grid = 0;
         c.selcall_enable = 1;
         // Number 7 stands for the two tone menu and prints TWO instead of a digit.
         c.selcall_menu_number = 7;
       },
       RANGE_VHF, "03  150.00000 150.00000 N ----- N -----  X   X   X   X   H  TWO  X  X  X   X "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramData data = testing::new_program();
    ChannelData& channel = data.group.channels[2];
    c.set(channel);
    EXPECT_EQ(group_information_row(channel, 2, c.range), c.row);
  }
}

TEST(GroupInformation, ToneTypesWithoutCodesBecomeNoTone) {
  ProgramData data = testing::new_program();
  ChannelData& c = data.group.channels[0];
  // Only the types are set; the codes stay as a new program has them.
  c.rx_tone_type = kToneCtcss;
  c.tx_tone_type = kToneDcs;
  const std::string row = group_information_row(c, 0, RANGE_UHF);
  EXPECT_EQ(row.substr(24, 17), "N ----- N -----  ");
  // Building the row also resets the types in the channel itself, so showing the table can change
  // the program's data.
  EXPECT_EQ(c.rx_tone_type, kToneNone);
  EXPECT_EQ(c.tx_tone_type, kToneNone);
}

TEST(GroupInformation, ShortGroupLeavesItsOtherRowsBlank) {
  testing::PageFixture f;
  f.data.group.channel_count = 2;
  f.data.channel_count = 2;
  f.console.press(raw::kEsc);
  show_group_information(f.screen, f.data);
  EXPECT_EQ(f.text(2, 6, 2), "02");
  // Channel 3 would stand on row 7.
  EXPECT_EQ(f.row(7), std::string(80, ' '));
}

TEST(GroupInformation, WithoutAGroup) {
  testing::PageFixture f;
  f.data.group_count = 0;
  f.console.press(raw::kEsc);
  show_group_information(f.screen, f.data);
  EXPECT_EQ(f.text(32, 11, 18), "NO GROUP AVAILABLE");
  EXPECT_EQ(f.text(3, 3, 8), "GROUP : ");
  // The heading stays, but the group number after it is left out.
  EXPECT_EQ(f.text(11, 3, 1), " ");
  EXPECT_EQ(f.row(10), std::string(80, ' '));
}

TEST(RadioConfiguration, NewProgramAndNoGroup) {
  testing::PageFixture f;
  f.console.press(raw::kEsc);
  show_radio_configuration(f.screen, f.data);
  EXPECT_EQ(f.text(50, 1, 22), "RADIO CONFIGURATION   ");
  // The group's channels exist but none has a frequency, so the count is 0.
  EXPECT_EQ(f.text(28, 12, 25), "NUMBER OF CHANNEL(S)    0");
  EXPECT_EQ(f.text(28, 10, 25), "NUMBER OF SELCALL(S)    0");
  EXPECT_EQ(f.text(2, 25, 23), "Esc = Back To Main Menu");

  testing::PageFixture g;
  g.data.group_count = 0;
  g.console.press(raw::kEsc);
  show_radio_configuration(g.screen, g.data);
  EXPECT_EQ(g.text(32, 11, 18), "NO GROUP AVAILABLE");
  EXPECT_EQ(g.row(10), std::string(80, ' '));
}

}  // namespace
}  // namespace kv570
