/*
 * Checks the scan page: its drawing, cursor movement, the editors for scan type, memory and
 * priority, and what happens to side keys when the page is left. Most tests fill the program data,
 * queue keys and run the page until the keys are used up, then compare the data, the final screen
 * and the screens saved at earlier waits. The cursor table and the priority rules skip that loop
 * and call the page or change_priority directly. Channels are numbered from 1 on screen but stored
 * by index from 0.
 */
#include "pages/scan_page.h"

#include <gtest/gtest.h>

#include <string>

#include "console/catalogues.h"
#include "pages/side_key_page.h"
#include "support/program_fixture.h"

namespace kv570 {
namespace {

using testing::PageFixture;
namespace raw = testing::raw;

// The 6 is the page number shown in the header, not a position: the page is at index 0 of this
// chain.
const std::vector<PageEntry> kScanOnly = {{6, make_scan_page}};

// Running out of keys is the normal end of most tests here and gives -1. The exception comes from
// a wait, so the page has finished drawing its reaction to the last key, and no leave action has
// run.
int run(PageFixture& f, const std::vector<PageEntry>& chain = kScanOnly) {
  PageContext context{f.screen, f.data};
  try {
    return run_page_chain(context, chain, 0);
  } catch (const MemoryConsole::KeyScriptExhausted&) {
    return -1;
  }
}

// Takes channel numbers from 1 and stores at index n - 1. The frequency itself does not matter;
// having one makes the channel count as set.
void set_channels(ProgramData& data, std::initializer_list<int> numbers) {
  for (int n : numbers) data.group.channels[static_cast<std::size_t>(n - 1)].rx_frequency = 1000;
}

TEST(ScanPage, NewProgramDrawing) {
  PageFixture f;
  // With no keys queued the first wait ends the run, so this is the page as first drawn.
  run(f);
  EXPECT_EQ(f.text(50, 1, 31), "EDIT COMMON/CHANNEL DATA (6/7) ");
  EXPECT_EQ(f.text(1, 2, 29), "  Remaining Selcall Menus : 7");
  EXPECT_EQ(f.text(39, 2, 23), "Remaining Channels : 16");
  EXPECT_EQ(f.row(4), "< SCAN FEATURE >" + std::string(64, ' '));
  EXPECT_EQ(f.row(5), "  SCAN TYPE    : DISABLE" + std::string(56, ' '));
  EXPECT_EQ(f.row(7), "( SCAN MEMORY )" + std::string(65, ' '));
  EXPECT_EQ(f.attr(1, 4), kHeadingAttribute);
  EXPECT_EQ(f.attr(1, 7), kHeadingAttribute);
  // With scan type DISABLE the table and its column headings stay blank.
  for (int r = 8; r <= 21; ++r) EXPECT_EQ(f.row(r), std::string(80, ' ')) << "row " << r;
  EXPECT_EQ(f.row(25), " Esc = Back To Main Menu  , Page Down = Next Page  ,  Page Up = Previous Page   ");
  // SCAN TYPE: only the label is highlighted.
  EXPECT_EQ(f.attr(3, 5), 0x1F);
  EXPECT_EQ(f.attr(16, 5), 0x1F);
  EXPECT_EQ(f.attr(18, 5), 0x07);
}

TEST(ScanPage, TableOfMemoryAndRotaryScan) {
  for (std::uint8_t type : {SCAN_MEMORY, SCAN_ROTARY}) {
    SCOPED_TRACE(type == SCAN_MEMORY ? "MEMORY" : "ROTARY");
    PageFixture f;
    f.data.scan.scan_type = type;
    // Channels without a frequency show dashes and no state. Channel n is on row 8 + n for 1 to 8,
    // and channels 9 to 16 fill the right half of the same rows.
    set_channels(f.data, {1, 2, 9, 16});
    f.data.group.channels[1].memory_channel = 1;
    // A priority is held twice, as a flag on the channel and as an index in the group, so both are
    // set: index 8 is channel 9. With ROTARY the PRIORITY column is left blank even though the
    // data still holds PRI1 and PRI2.
    f.data.group.channels[8].priority_1 = 1;
    f.data.group.priority_1_channel = 8;
    f.data.group.channels[15].priority_2 = 1;
    f.data.group.channels[15].memory_channel = 1;
    f.data.group.priority_2_channel = 15;
    run(f);
    const bool memory = type == SCAN_MEMORY;
    EXPECT_EQ(f.text(18, 5, 7), memory ? "MEMORY " : "ROTARY ");
    EXPECT_EQ(f.row(8), memory ? "                  MEMORY  PRIORITY                           MEMORY  PRIORITY   "
                               : "                  MEMORY                                     MEMORY             ");
    EXPECT_EQ(f.row(9), memory ? "   1 CHANNEL   :   OFF      OFF               9 CHANNEL   :   OFF      PRI1     "
                               : "   1 CHANNEL   :   OFF                        9 CHANNEL   :   OFF               ");
    EXPECT_EQ(f.row(10), memory ? "   2 CHANNEL   :   ON       OFF              10 CHANNEL   :   ----     ----     "
                                : "   2 CHANNEL   :   ON                        10 CHANNEL   :   ----              ");
    EXPECT_EQ(f.row(11), memory ? "   3 CHANNEL   :   ----     ----             11 CHANNEL   :   ----     ----     "
                                : "   3 CHANNEL   :   ----                      11 CHANNEL   :   ----              ");
    EXPECT_EQ(f.row(16), memory ? "   8 CHANNEL   :   ----     ----             16 CHANNEL   :   ON       PRI2     "
                                : "   8 CHANNEL   :   ----                      16 CHANNEL   :   ON                ");
  }
}

// Up and Down stay in their column kind and skip channels that are not set, so Down from channel 5
// lands on 9. Right goes from MEMORY to PRIORITY of the same channel, then to MEMORY eight
// channels on; Left goes back the same way. If the target channel is not set, the cursor stays.
// With ROTARY there is no PRIORITY stop, so channel 1 leads straight to channel 9.
TEST(ScanPage, CursorMovementTable) {
  struct Case {
    std::uint8_t type;
    int from;
    KeyCode key;
    int to;
  };
  constexpr int kType = kScanTypeItem;
  constexpr auto m = memory_item;
  constexpr auto p = priority_item;
  // Channels 1, 2, 5, 9 and 12 are set.
  const Case cases[] = {
      {SCAN_DISABLE, kType, key::kDown, kType},
      {SCAN_MEMORY, kType, key::kDown, m(1)},
      {SCAN_MEMORY, kType, key::kUp, kType},
      {SCAN_MEMORY, kType, key::kRight, kType},
      {SCAN_MEMORY, kType, key::kLeft, kType},
      {SCAN_MEMORY, m(1), key::kDown, m(2)},
      {SCAN_MEMORY, m(2), key::kDown, m(5)},
      {SCAN_MEMORY, m(5), key::kDown, m(9)},
      {SCAN_MEMORY, m(12), key::kDown, m(12)},
      {SCAN_MEMORY, m(5), key::kUp, m(2)},
      {SCAN_MEMORY, m(1), key::kUp, kType},
      {SCAN_MEMORY, p(5), key::kUp, p(2)},
      {SCAN_MEMORY, p(1), key::kUp, kType},
      {SCAN_MEMORY, p(9), key::kDown, p(12)},
      {SCAN_MEMORY, m(5), key::kRight, p(5)},
      {SCAN_MEMORY, m(12), key::kRight, p(12)},
      {SCAN_MEMORY, p(1), key::kRight, m(9)},
      {SCAN_MEMORY, p(2), key::kRight, p(2)},  // channel 10 is not set
      {SCAN_MEMORY, p(9), key::kRight, p(9)},
      {SCAN_MEMORY, p(5), key::kLeft, m(5)},
      {SCAN_MEMORY, m(9), key::kLeft, p(1)},
      {SCAN_MEMORY, m(12), key::kLeft, m(12)},  // channel 4 is not set
      {SCAN_MEMORY, m(2), key::kLeft, m(2)},
      {SCAN_ROTARY, kType, key::kDown, m(1)},
      {SCAN_ROTARY, m(1), key::kRight, m(9)},
      {SCAN_ROTARY, m(2), key::kRight, m(2)},
      {SCAN_ROTARY, m(9), key::kRight, m(9)},
      {SCAN_ROTARY, m(9), key::kLeft, m(1)},
      {SCAN_ROTARY, m(1), key::kLeft, m(1)},
      {SCAN_ROTARY, m(12), key::kUp, m(9)},
      {SCAN_MEMORY, m(1), key::kHome, m(1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << int{c.type} << " from " << c.from << " key " << std::hex << c.key);
    PageFixture f;
    set_channels(f.data, {1, 2, 5, 9, 12});
    f.data.scan.scan_type = c.type;
    PageContext context{f.screen, f.data};
    auto page = make_scan_page(context);
    // on_key is called without the page loop, so only the returned item is checked, not the
    // highlight.
    EXPECT_EQ(page->on_key(c.from, c.key), c.to);
  }
}

TEST(ScanPage, NoSetChannelKeepsTheCursorOnScanType) {
  PageFixture f;
  f.data.scan.scan_type = SCAN_MEMORY;
  PageContext context{f.screen, f.data};
  auto page = make_scan_page(context);
  EXPECT_EQ(page->on_key(kScanTypeItem, key::kDown), kScanTypeItem);
}

TEST(ScanPage, ChannelHighlightIsLabelAndValue) {
  PageFixture f;
  f.data.scan.scan_type = SCAN_MEMORY;
  set_channels(f.data, {1, 2});
  // The path is SCAN TYPE, MEMORY of channel 1, PRIORITY of channel 1, then PRIORITY of channel 2
  // on row 10.
  f.console.press({raw::kDown, raw::kRight, raw::kDown});
  run(f);
  // At the second key: MEMORY column of channel 1.
  // At the end: PRIORITY column of channel 2, channel 1 back to normal.
  EXPECT_EQ(f.attr(3, 10), 0x1F);
  EXPECT_EQ(f.attr(16, 10), 0x1F);
  // The MEMORY value between the label and the PRIORITY value must stay normal: the highlight is
  // two separate pieces, not one run.
  EXPECT_EQ(f.attr(20, 10), 0x07);
  EXPECT_EQ(f.attr(29, 10), 0x1F);
  EXPECT_EQ(f.attr(32, 10), 0x1F);
  EXPECT_EQ(f.attr(3, 9), 0x07);
  EXPECT_EQ(f.attr(29, 9), 0x07);
  EXPECT_EQ(f.attr(3, 5), 0x07);
}

TEST(ScanPage, ScanTypeChangeRedrawsTheTable) {
  PageFixture f;
  set_channels(f.data, {3});
  // The chooser opens on the current type, so each group of three keys moves one type on. The
  // first group uses waits 0 to 2, so wait 3 shows the MEMORY table, wait 6 the ROTARY table, and
  // the final screen the blank one.
  f.console.press({raw::kEnter, raw::kRight, raw::kEnter});  // MEMORY
  f.console.press({raw::kEnter, raw::kRight, raw::kEnter});  // ROTARY
  f.console.press({raw::kEnter, raw::kRight, raw::kEnter});  // DISABLE (wraps)
  run(f);
  EXPECT_EQ(f.text_at_wait(3, 27, 8, 8), "PRIORITY");
  EXPECT_EQ(f.text_at_wait(3, 3, 11, 25), " 3 CHANNEL   :   OFF     ");
  EXPECT_EQ(f.text_at_wait(3, 29, 11, 4), "OFF ");
  // Going from MEMORY to ROTARY must wipe the PRIORITY heading and values that were already on the
  // screen.
  EXPECT_EQ(f.text_at_wait(6, 27, 8, 8), "        ");
  EXPECT_EQ(f.text_at_wait(6, 29, 11, 4), "    ");
  EXPECT_EQ(f.text_at_wait(6, 19, 8, 6), "MEMORY");
  EXPECT_EQ(f.data.scan.scan_type, SCAN_DISABLE);
  for (int r = 8; r <= 16; ++r) EXPECT_EQ(f.row(r), std::string(80, ' '));
  EXPECT_EQ(f.attr(3, 5), 0x1F);  // the cursor stays on SCAN TYPE
}

TEST(ScanPage, DisableWhileASideKeyScansAsks) {
  struct Case {
    const char* what;
    char answer;
    std::uint8_t type_after;
  };
  const Case cases[] = {{"N goes back to choosing", 'n', SCAN_ROTARY}, {"Y turns SCAN off", 'y', SCAN_DISABLE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageFixture f;
    f.data.scan.scan_type = SCAN_ROTARY;
    f.data.side_keys.key_function = {KEY_MONITOR, KEY_SCAN, KEY_SCAN};
    // Two steps left lead from ROTARY over MEMORY to DISABLE. These keys use waits 0 to 3, and the
    // answer to the question uses wait 4.
    f.console.press({raw::kEnter, raw::kLeft, raw::kLeft, raw::kEnter});
    f.console.type(std::string(1, c.answer));
    if (c.answer == 'n') f.console.press({raw::kRight, raw::kEsc});  // choosing again, then give up
    run(f);
    EXPECT_TRUE(f.was_shown("Are You Sure (Y/N)?"));
    EXPECT_EQ(f.data.scan.scan_type, c.type_after);
    // Only the first key with SCAN loses it.
    EXPECT_EQ(f.data.side_keys.key_function[1], c.answer == 'y' ? KEY_OFF : KEY_SCAN);
    // The script holds no key that leaves the page, so the removal of scan keys on leaving cannot
    // affect this result.
    EXPECT_EQ(f.data.side_keys.key_function[2], KEY_SCAN);
    if (c.answer == 'n') {
      const std::size_t chooser = 5;  // the wait after the answer
      EXPECT_EQ(f.text_at_wait(chooser, 2, 23, 38), "Input Scan Type(DISABLE,MEMORY,ROTARY)");
      // After N the chooser still shows the DISABLE that was picked, not the stored ROTARY. Right
      // then wraps... to MEMORY as the next choice, and Esc leaves the stored type alone.
      EXPECT_EQ(f.text_at_wait(chooser, 10, 24, 7), "DISABLE");
      EXPECT_EQ(f.text_at_wait(chooser + 1, 10, 24, 7), "MEMORY ");
    }
  }
}

TEST(ScanPage, DisableWithoutAScanKeyIsNotAsked) {
  PageFixture f;
  f.data.scan.scan_type = SCAN_MEMORY;
  // One step left from MEMORY is DISABLE. No side key of the new program is set to SCAN, so the
  // change is made without a question.
  f.console.press({raw::kEnter, raw::kLeft, raw::kEnter});
  run(f);
  EXPECT_FALSE(f.was_shown("Are You Sure"));
  EXPECT_EQ(f.data.scan.scan_type, SCAN_DISABLE);
}

TEST(ScanPage, MemoryEditorIsTwoChoice) {
  PageFixture f;
  f.data.scan.scan_type = SCAN_ROTARY;
  set_channels(f.data, {4});
  // Down goes straight to channel 4, the only one set. The second Right tests the end stop: wait 4
  // still shows ON, where a wrapping chooser such as the one for scan type would be back at OFF.
  f.console.press({raw::kDown, raw::kEnter, raw::kRight, raw::kRight, raw::kLeft, raw::kRight, raw::kEnter});
  run(f);
  EXPECT_EQ(f.text_at_wait(2, 2, 23, 28), "Input Memory Channel(OFF,ON)");
  EXPECT_EQ(f.text_at_wait(2, 10, 24, 4), "OFF ");
  EXPECT_EQ(f.text_at_wait(4, 10, 24, 4), "ON  ");
  EXPECT_EQ(f.text_at_wait(5, 10, 24, 4), "OFF ");
  EXPECT_EQ(f.data.group.channels[3].memory_channel, 1);
  EXPECT_EQ(f.text(20, 12, 4), "ON  ");
}

// Channel indexes 0..15 and the group's PRI1 / PRI2 fields.
struct PriorityCase {
  const char* what;
  int p1_before;
  int p2_before;
  int channel;
  PriorityState choice;
  int message;
  int p1_after;
  int p2_after;
};

// Writes the channel flags and the group's indexes together so that a case starts from a
// consistent state. A negative index leaves the flags alone and stores kNoChannel.
void set_up_priorities(ChannelGroup& group, int p1, int p2) {
  if (p1 >= 0) group.channels[static_cast<std::size_t>(p1)].priority_1 = 1;
  if (p2 >= 0) group.channels[static_cast<std::size_t>(p2)].priority_2 = 1;
  group.priority_1_channel = p1 < 0 ? kNoChannel : static_cast<std::uint8_t>(p1);
  group.priority_2_channel = p2 < 0 ? kNoChannel : static_cast<std::uint8_t>(p2);
}

// The rule behind the rows is that PRI2 cannot exist without PRI1. Switching PRI1 off therefore
// promotes PRI2: with PRI1 at 2 and PRI2 at 3, OFF on 2 gives PRI1 at 3 and no PRI2. Choosing the
// other priority for a channel that has one swaps the two, and is refused if PRI1 would have no
// successor. Refused rows expect the state from before.
TEST(ScanPage, PriorityRules) {
  const PriorityCase cases[] = {
      {"PRI2 without PRI1 is refused", -1, -1, 2, PRIORITY_2, msg::kSetPriority1Channel, -1, -1},
      {"PRI1 on a free channel", -1, -1, 2, PRIORITY_1, 0, 2, -1},
      {"a new PRI1 turns the old one OFF", 2, -1, 5, PRIORITY_1, 0, 5, -1},
      {"a new PRI1 keeps PRI2", 2, 3, 5, PRIORITY_1, 0, 5, 3},
      {"PRI2 beside PRI1", 2, -1, 3, PRIORITY_2, 0, 2, 3},
      {"a new PRI2 turns the old one OFF", 2, 3, 7, PRIORITY_2, 0, 2, 7},
      {"PRI1 OFF: PRI2 moves up", 2, 3, 2, PRIORITY_OFF, 0, 3, -1},
      {"PRI1 OFF without PRI2", 2, -1, 2, PRIORITY_OFF, 0, -1, -1},
      {"PRI2 OFF", 2, 3, 3, PRIORITY_OFF, 0, 2, -1},
      {"PRI2 to PRI1 swaps", 2, 3, 3, PRIORITY_1, 0, 3, 2},
      {"PRI1 to PRI2 swaps", 2, 3, 2, PRIORITY_2, 0, 3, 2},
      {"PRI1 to PRI2 without PRI2 is refused", 2, -1, 2, PRIORITY_2, msg::kSetPriority1Channel, 2, -1},
      {"the same state changes nothing", 2, 3, 3, PRIORITY_2, 0, 2, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramData data = testing::new_program();
    set_up_priorities(data.group, c.p1_before, c.p2_before);
    EXPECT_EQ(change_priority(data.group, static_cast<std::size_t>(c.channel), c.choice).message, c.message);
    EXPECT_EQ(data.group.priority_1_channel, c.p1_after < 0 ? kNoChannel : c.p1_after);
    EXPECT_EQ(data.group.priority_2_channel, c.p2_after < 0 ? kNoChannel : c.p2_after);
    // The flags name exactly the group's channels.
    for (int i = 0; i < 16; ++i) {
      const auto& channel = data.group.channels[static_cast<std::size_t>(i)];
      // Going through all 16 channels also catches a flag left behind on the previous holder.
      EXPECT_EQ(channel.priority_1, i == c.p1_after ? 1 : 0) << "channel index " << i;
      EXPECT_EQ(channel.priority_2, i == c.p2_after ? 1 : 0) << "channel index " << i;
    }
  }
}

TEST(ScanPage, PriorityEditorOnScreen) {
  PageFixture f;
  f.data.scan.scan_type = SCAN_MEMORY;
  set_channels(f.data, {3, 4});
  // Channel 3: PRI2 refused, then PRI1; channel 4: PRI2; channel 3 OFF makes channel 4 PRI1.
  f.console.press({raw::kDown, raw::kRight, raw::kEnter, raw::kLeft, raw::kEnter});  // waits 0..4
  // Enter dismisses the message, and the editor is still open on PRI2, so one step left reaches
  // PRI1.
  f.console.press({raw::kEnter, raw::kLeft, raw::kEnter});                           // waits 5..7: message, PRI1
  // Channel 4 starts at OFF, and Left wraps from there to PRI2, which is now accepted because
  // channel 3 holds PRI1.
  f.console.press({raw::kDown, raw::kEnter, raw::kLeft, raw::kEnter});               // waits 8..11
  f.console.press({raw::kUp, raw::kEnter, raw::kLeft, raw::kEnter});                 // waits 12..15
  run(f);
  EXPECT_EQ(f.text_at_wait(3, 2, 23, 37), "Input Priority Channel(OFF,PRI1,PRI2)");
  EXPECT_EQ(f.text_at_wait(5, 2, 22, 50), "SET PRIORITY 1 CH !! Press any key to continue ...");
  EXPECT_EQ(f.text_at_wait(6, 10, 24, 4), "PRI2");  // the editor stays open
  EXPECT_EQ(f.text_at_wait(6, 2, 22, 20), std::string(20, ' '));
  EXPECT_EQ(f.text_at_wait(8, 29, 11, 4), "PRI1");
  EXPECT_EQ(f.text_at_wait(12, 29, 12, 4), "PRI2");
  EXPECT_EQ(f.text(29, 11, 4), "OFF ");
  EXPECT_EQ(f.text(29, 12, 4), "PRI1");
  // Index 3 is channel 4, which moved up when channel 3 was switched off.
  EXPECT_EQ(f.data.group.priority_1_channel, 3);
  EXPECT_EQ(f.data.group.priority_2_channel, kNoChannel);
  // The prompt and message rows must be blank again once the editor has closed.
  for (int r = 22; r <= 24; ++r) EXPECT_EQ(f.text(2, r, 79), std::string(79, ' '));
}

// Scanning needs at least two members, and leaving the page sets the SCAN side key to OFF when
// there are fewer. With MEMORY the PRI1 channel counts as a member: index 0 in memory plus PRI1 at
// index 7 makes two, so the key stays. With ROTARY the same data gives only one and the key goes.
// The cases set flags but no frequencies.
TEST(ScanPage, LeavingDropsScanKeysWithoutTwoMembers) {
  const std::vector<PageEntry> scan_then_side_keys = {{6, make_scan_page}, {7, make_side_key_page}};
  struct Case {
    const char* what;
    std::uint8_t type;
    std::vector<int> memory;  // channel indexes in scan memory
    int priority_1;           // index or -1
    std::uint16_t leave;
    bool kept;
  };
  // Page Up has no earlier page in this chain, yet the key is dropped all the same.
  const Case cases[] = {
      {"one member, Esc", SCAN_MEMORY, {0}, -1, raw::kEsc, false},
      {"one member, Page Up", SCAN_MEMORY, {0}, -1, raw::kPageUp, false},
      {"one member, Page Down", SCAN_MEMORY, {0}, -1, raw::kPageDown, false},
      {"two members, Esc", SCAN_MEMORY, {0, 5}, -1, raw::kEsc, true},
      {"two members, Page Down", SCAN_MEMORY, {0, 5}, -1, raw::kPageDown, true},
      {"PRI1 counts with MEMORY", SCAN_MEMORY, {0}, 7, raw::kEsc, true},
      {"PRI1 does not count with ROTARY", SCAN_ROTARY, {0}, 7, raw::kEsc, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageFixture f;
    f.data.scan.scan_type = c.type;
    for (int i : c.memory) f.data.group.channels[static_cast<std::size_t>(i)].memory_channel = 1;
    if (c.priority_1 >= 0) set_up_priorities(f.data.group, c.priority_1, -1);
    f.data.side_keys.key_function = {KEY_MONITOR, KEY_CALL, KEY_SCAN};
    f.console.press(c.leave);
    // Page Down: the side key page shows what the scan page left.
    if (c.leave == raw::kPageDown) f.console.press(raw::kEsc);
    run(f, scan_then_side_keys);
    EXPECT_EQ(f.data.side_keys.key_function[2], c.kept ? KEY_SCAN : KEY_OFF);
    if (c.leave == raw::kPageDown) {
      // Wait 1 is the first wait of the side key page, so its very first drawing must already show
      // the changed key.
      EXPECT_EQ(f.text_at_wait(1, 32, 15, 9), c.kept ? "SCAN     " : "OFF      ");
    }
  }
}

}  // namespace
}  // namespace kv570
