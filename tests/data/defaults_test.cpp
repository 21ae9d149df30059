/*
 * Checks the state of a newly made program, the tone label tables and the pool that holds the
 * selcall tags. A program is built in three calls, first the counts, then the initial block with
 * its date stamp, then the remaining defaults. The tests compare the result field by field and
 * also run the defaults over used data. The tag tests start from the same new program and follow
 * pool entries by index, since removing a menu leaves holes instead of moving entries.
 */
#include "data/defaults.h"

#include <gtest/gtest.h>

#include "data/tag_pool.h"
#include "data/tone_tables.h"

namespace kv570 {
namespace {

// The struct starts zeroed, so a field that reads 0 in the tests may come from here and not from a
// defaults call. DoNotDependOnAPreviousVhfSetting covers the opposite case, where old values are
// present.
ProgramData new_program(CalendarDate date = {2000, 1, 1}) {
  ProgramData data{};
  set_new_program_counts(data);
  make_initial_defaults(data, date);
  make_program_defaults(data);
  return data;
}

TEST(Defaults, NewProgram) {
  const ProgramData data = new_program();
  EXPECT_EQ(data.channel_count, 16);
  EXPECT_EQ(data.group_count, 1);
  EXPECT_EQ(data.group.channel_count, 16);
  EXPECT_EQ(data.selcall.selcall_menu_count, 0);
  EXPECT_EQ(data.scan.scan_type, SCAN_DISABLE);
  for (const auto& c : data.group.channels) {
    EXPECT_EQ(c.rx_frequency, 0x0000FFFFu);
    EXPECT_EQ(c.tx_frequency, 0x0000FFFFu);
    // 255 means no tone, as tone_type_label shows; 0 would be CTCSS and 1 DCS, so a zeroed channel
    // would not be one without a tone.
    EXPECT_EQ(c.rx_tone_type, 255);
    EXPECT_EQ(c.tx_tone_type, 255);
    EXPECT_EQ(c.squelch_select, 1);
    EXPECT_EQ(c.frequency_grid, 1);
    EXPECT_EQ(c.channel_tag[0], 0xFF);
  }
  EXPECT_EQ(data.group.priority_1_channel, 255);
  EXPECT_EQ(data.group.emergency_channel_number, 255);
  EXPECT_EQ(data.initial.band_limit_high, 50000u);
  EXPECT_EQ(data.initial.band_constant_3, 8990u);
  EXPECT_EQ(data.initial.rx_dcs_phase, 1);
  EXPECT_EQ(data.side_keys.key_function[0], KEY_MONITOR);
  EXPECT_EQ(data.side_keys.key_function[1], KEY_CALL);
  EXPECT_EQ(data.side_keys.key_function[2], KEY_OFF);
  EXPECT_EQ(data.burst_tone.frequency, 6000);
  EXPECT_EQ(data.two_tone.a_tone_frequency, 0xFFFF);
  // The two-tone menu differs from the seven selcall menus below: its transmit ID is sixteen '0'
  // characters where theirs starts with NUL, and its reset time is 0 where theirs is 10.
  EXPECT_EQ(std::string(data.two_tone_menu().tx_id_number.data(), 16), std::string(16, '0'));
  EXPECT_EQ(data.two_tone_menu().auto_reset_time, 0);
  for (std::size_t m = 0; m < 7; ++m) {
    EXPECT_EQ(data.selcall_menus[m].auto_reset_time, 10);
    EXPECT_EQ(data.selcall_menus[m].lead_tone_number, 255);
    EXPECT_EQ(data.selcall_menus[m].tx_id_number[0], '\0');
  }
  EXPECT_EQ(data.selcall.user_tones_set, 255);
  for (const auto& tag : data.selcall.tag_pool) {
    // Menu number 0 marks a pool entry as free, so real menus count from 1.
    EXPECT_EQ(tag.menu_number, 0);
    EXPECT_EQ(std::string(tag.text.data(), 8), "        ");
  }
  EXPECT_EQ(data.common.tx_timeout_time, 1);
  EXPECT_EQ(data.common.tx_inhibit_time, 19);
  EXPECT_EQ(data.dtmf.emergency_sw_timer, 100);
}

TEST(Defaults, DateStamp) {
  struct Case {
    CalendarDate date;
    std::array<std::uint8_t, 3> bytes;
  };
  // The stamp is binary-coded decimal in the order year, month, day, with two digits of the year:
  // 1999 becomes 0x99, 2000 becomes 0x00, and month 12 becomes 0x12, not 0x0C.
  const Case cases[] = {
      {{1999, 12, 31}, {0x99, 0x12, 0x31}},
      {{2000, 1, 1}, {0x00, 0x01, 0x01}},
      {{1998, 7, 4}, {0x98, 0x07, 0x04}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(new_program(c.date).initial.date_stamp, c.bytes);
  }
}

TEST(Defaults, DoNotDependOnAPreviousVhfSetting) {
  ProgramData data = new_program();
  data.initial.frequency_range = RANGE_VHF;
  set_band_values(data.initial, RANGE_VHF);
  // This must differ from the default of 1, or the check below would pass even if the defaults
  // never wrote the field.
  data.initial.rx_dcs_phase = 0;
  make_initial_defaults(data, {2000, 1, 1});
  make_program_defaults(data);
  EXPECT_EQ(data.initial.frequency_range, RANGE_UHF);
  EXPECT_EQ(data.initial.band_limit_low, 40000u);
  EXPECT_EQ(data.initial.rx_dcs_phase, 1);
  EXPECT_EQ(data.group.channels[5].frequency_grid, 1);
}

TEST(Defaults, VhfChannelsUseTheFiveKilohertzRaster) {
  ChannelData channel{};
  make_channel_defaults(channel, RANGE_VHF);
  EXPECT_EQ(channel.frequency_grid, 0);
}

TEST(ToneTables, LabelsInBothForms) {
  EXPECT_EQ(tone_entry_count(kToneCtcss), 50);
  EXPECT_EQ(tone_entry_count(kToneDcs), 104);
  // Entry 0 is the "no tone" label and real tones start at 1. The long form is padded to seven
  // characters in both tables; the short form is five wide for CTCSS and three for DCS.
  EXPECT_EQ(tone_label(kToneCtcss, 1, ToneForm::Long), "67.0   ");
  EXPECT_EQ(tone_label(kToneCtcss, 13, ToneForm::Long), "100.0  ");
  EXPECT_EQ(tone_label(kToneCtcss, 13, ToneForm::Short), "100.0");
  EXPECT_EQ(tone_label(kToneCtcss, 50, ToneForm::Short), "254.1");
  EXPECT_EQ(tone_label(kToneCtcss, 0, ToneForm::Short), "NO   ");
  EXPECT_EQ(tone_label(kToneDcs, 1, ToneForm::Long), "023    ");
  EXPECT_EQ(tone_label(kToneDcs, 1, ToneForm::Short), "023");
  EXPECT_EQ(tone_label(kToneDcs, 104, ToneForm::Short), "754");
  EXPECT_EQ(tone_label(kToneDcs, 0, ToneForm::Short), "NO ");
  EXPECT_EQ(tone_label(kToneDcs, 0, ToneForm::Long), "NO TONE");
  // One past the last entry gives an empty label instead of reading beyond the table.
  EXPECT_EQ(tone_label(kToneCtcss, 51, ToneForm::Long), "");
  EXPECT_EQ(tone_label(kToneDcs, 105, ToneForm::Short), "");
  EXPECT_EQ(tone_type_label(255), "NO TONE");
  EXPECT_EQ(tone_type_label(0), "CTCSS  ");
  EXPECT_EQ(tone_type_label(1), "DCS    ");
  // Both loops include the last index, because each table has one entry more than its tone count:
  // 51 and 105.
  for (std::size_t i = 0; i <= 50; ++i) EXPECT_EQ(kCtcssTableLong[i].size(), 7u);
  for (std::size_t i = 0; i <= 104; ++i) EXPECT_EQ(kDcsTableShort[i].size(), 3u);
}

// Pads with blanks and cuts at eight characters, without a terminator. "TAG" becomes TAG and five
// blanks.
Text<8> text8(const char* s) {
  Text<8> t;
  t.fill(' ');
  for (std::size_t i = 0; i < 8 && s[i]; ++i) t[i] = s[i];
  return t;
}

TEST(TagPool, RemoveMenuFreesItsTagsAndRenumbersHigherMenus) {
  ProgramData data = new_program();
  SelcallData& s = data.selcall;
  // Menus 1, 2, 3 with tags, stored one after another as decoding does.
  struct Stored {
    std::uint8_t menu, kind, number;
  };
  const Stored stored[] = {{1, StatusTag, 1}, {1, CallTag, 10}, {2, StatusTag, 2}, {2, CallTag, 20},
                           {2, CallTag, 21},  {3, StatusTag, 3}, {3, CallTag, 30}};
  std::size_t index = 0;
  for (const auto& t : stored) {
    // store_tag fills the entry but leaves the counts alone, so the test keeps them itself;
    // remove_menu_tags needs them right to lower them.
    ASSERT_TRUE(store_tag(s, index++, t.menu, t.kind, t.number, text8("TAG")));
    (t.kind == StatusTag ? s.status_tag_count : s.call_tag_count)++;
  }
  // Before the call there are three status tags and four call tags. Menu 2 owns pool entries 2, 3
  // and 4, one status and two call tags, which leaves two of each kind.
  remove_menu_tags(s, 2);
  EXPECT_EQ(s.status_tag_count, 2);
  EXPECT_EQ(s.call_tag_count, 2);
  // Entries 2 to 4 become free, and the two tags of menu 3 stay at 5 and 6 but now belong to menu
  // 2.
  const std::uint8_t menus_after[] = {1, 1, 0, 0, 0, 2, 2};
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(s.tag_pool[i].menu_number, menus_after[i]) << i;
  EXPECT_EQ(std::string(s.tag_pool[3].text.data(), 8), "        ");
  EXPECT_EQ(s.tag_pool[3].number, 0);
  // The tags of the renumbered menu are found across the holes, in pool order.
  EXPECT_EQ(find_tag(s, 2, StatusTag, 0), 5);
  EXPECT_EQ(find_tag(s, 2, CallTag, 0), 6);
  EXPECT_EQ(find_tag(s, 2, CallTag, 7), -1);
  EXPECT_EQ(find_tag(s, 1, CallTag, 0), 1);
}

TEST(TagPool, StoreRefusesEntriesOutsideThePool) {
  ProgramData data = new_program();
  // The pool has 110 entries, so 109 is the last valid index.
  EXPECT_TRUE(store_tag(data.selcall, 109, 1, CallTag, 99, text8("LAST")));
  EXPECT_FALSE(store_tag(data.selcall, 110, 1, CallTag, 99, text8("PAST")));
}

}  // namespace
}  // namespace kv570
