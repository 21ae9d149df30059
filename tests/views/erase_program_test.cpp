/*
 * Feeds erase_program queued answers and a fixed date, then compares the whole ProgramData with
 * what should be left. edit_program runs first, so a kept program and a reset one cannot look
 * alike. The keys are queued before the call, which takes its answer from them.
 */
#include "views/erase_program.h"

#include <gtest/gtest.h>

#include "support/program_fixture.h"

namespace kv570 {
namespace {

using testing::PageFixture;
namespace raw = testing::raw;

// A program that differs from a new one in every group the reset touches.
void edit_program(ProgramData& data) {
  data.selcall.selcall_menu_count = 3;
  data.selcall_menus[0].tx_id_number[0] = '1';
  data.group.channels[2].rx_frequency = 32000;
  data.common.scan_speed = 10;
  data.initial.lot_number = 42;
  data.initial.frequency_range = RANGE_VHF;
  data.file_header_set = 1;
  // A pattern in every byte shows whether erasing reached the image.
  data.image.bytes.fill(0x5A);
}

TEST(EraseProgram, AnswersOtherThanYesKeepTheProgram) {
  struct Case {
    const char* what;
    std::vector<std::uint16_t> keys;
  };
  // Key codes hold the scan code in the high byte and the character in the low one: 0x316E is n,
  // 0x2D78 is x. After x and Enter the question must still be open for n.
  const Case cases[] = {
      {"N", {0x316E}},
      {"Esc", {raw::kEsc}},
      {"invalid, then N", {0x2D78, raw::kEnter, 0x316E}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageFixture f;
    edit_program(f.data);
    const ProgramData before = f.data;
    for (auto k : c.keys) f.console.press(k);
    FixedDateSource dates({2001, 2, 3});
    erase_program(f.screen, f.data, dates);
    ProgramData expected = before;  // the counters drawn set the counter flags
    expected.channels_full = f.data.channels_full;
    expected.selcall_menus_full = f.data.selcall_menus_full;
    EXPECT_TRUE(expected == f.data);
    EXPECT_EQ(f.console.keys_left(), 0u);
  }
}

TEST(EraseProgram, YesMakesANewProgramAndLeavesTheImage) {
  PageFixture f;
  edit_program(f.data);
  f.console.press(0x1579);
  FixedDateSource dates({2001, 2, 3});
  erase_program(f.screen, f.data, dates);
  // The screen shows the counters of the program that went.
  EXPECT_EQ(f.text_at_wait(0, 50, 1, 22), "ERASE PROGRAM         ");
  EXPECT_EQ(f.text_at_wait(0, 1, 2, 29), "  Remaining Selcall Menus : 4");
  EXPECT_EQ(f.text_at_wait(0, 2, 23, 19), "Are You Sure (Y/N)?");
  EXPECT_EQ(f.text(35, 8, 19), "ROM DATA ERASING !!");
  EXPECT_EQ(f.attr(35, 8), 0x1F);

  ProgramData expected = testing::new_program();
  make_initial_defaults(expected, {2001, 2, 3});
  // These four come from the result, so the comparison skips them; the loop below checks the image
  // by itself.
  expected.display = f.data.display;
  expected.image = f.data.image;
  expected.channels_full = f.data.channels_full;
  expected.selcall_menus_full = f.data.selcall_menus_full;
  EXPECT_TRUE(expected == f.data);
  for (auto b : f.data.image.bytes) ASSERT_EQ(b, 0x5A);
  // The year is 2001, the month 2 and the day 3, so 0x01 can only come from the year.
  EXPECT_EQ(f.data.initial.date_stamp[0], 0x01);
}

}  // namespace
}  // namespace kv570
