/*
 * Plays scripted keys against page 1/7 and checks what it draws and what it stores. A test sets
 * the data and queues its keys first, then calls run, which shows the page until the script is
 * empty; the next read throws, and the screen stays as it stood. Final contents are read by
 * column, then row, both counted from 1. Earlier screens are read by key wait, counted from 0, so
 * wait n shows the effect of the first n keys.
 */
#include "pages/common_page.h"

#include <gtest/gtest.h>

#include <string>

#include "support/program_fixture.h"

namespace kv570 {
namespace {

using testing::PageFixture;
namespace raw = testing::raw;

const std::vector<PageEntry> kCommonOnly = {{1, make_common_page}};

// Runs page 1/7 until the key script ends; returns what the page returned, or -1.
int run(PageFixture& f) {
  PageContext context{f.screen, f.data};
  try {
    return run_page_chain(context, kCommonOnly, 0);
  } catch (const MemoryConsole::KeyScriptExhausted&) {
    return -1;
  }
}

TEST(CommonPage, NewProgramDrawing) {
  PageFixture f;
  run(f);
  EXPECT_EQ(f.text(50, 1, 31), "EDIT COMMON/CHANNEL DATA (1/7) ");
  EXPECT_EQ(f.text(1, 2, 29), "  Remaining Selcall Menus : 7");
  EXPECT_EQ(f.text(39, 2, 23), "Remaining Channels : 16");
  EXPECT_EQ(f.row(4), "< COMMON DATA >                            ( SCAN )                             ");
  EXPECT_EQ(f.attr(1, 4), kHeadingAttribute);
  EXPECT_EQ(f.attr(44, 4), kHeadingAttribute);
  EXPECT_EQ(f.row(5), "  FREQUENCY RANGE(MHz) : UHF 400-520         SCAN SPEED(msec)     : 50          ");
  EXPECT_EQ(f.row(6), "  BUSY LED             : CONTINUOUS          SCAN RESUME TIME(sec): 10          ");
  EXPECT_EQ(f.row(7), "  BUSY WARNING TONE    : ENGAGED             DUAL WATCH PAUSE     : PRIORITY CH ");
  EXPECT_EQ(f.row(13), "( TX TIME )                                  RX CALL ALERT TONE   : RING        ");
  EXPECT_EQ(f.row(14), "  TX TIMEOUT TIME(sec) : 30                  CALL LED TIMEOUT     : ON          ");
  EXPECT_EQ(f.row(15), "  TX INHIBIT TIME(sec) : 10.0                GROUP TONE           : A           ");
  EXPECT_EQ(f.row(16), "( BATTERY SAVE TIME )                        GROUP CALL ALERT     : LED+PIP     ");
  EXPECT_EQ(f.row(17), "  BATTERY SAVE ENABLE  : OFF                 SIDE TONES           : ON          ");
  EXPECT_EQ(f.row(18), std::string(80, ' '));
  EXPECT_EQ(f.row(19), "                                           ( OPTION )                           ");
  EXPECT_EQ(f.row(20), "                                             VOICE SCRAMBLER      : OFF         ");
  EXPECT_EQ(f.row(25), " Esc = Back To Main Menu  , Page Down = Next Page                               ");
  // The cursor highlights only the label of item 1.
  EXPECT_EQ(f.attr(3, 5), 0x1F);
  // The label with its colon fills columns 3 to 24 and the value starts at 26, so this pair pins
  // where the highlight ends.
  EXPECT_EQ(f.attr(24, 5), 0x1F);
  EXPECT_EQ(f.attr(26, 5), 0x07);
}

// Asks on_key for the next item directly, without a key script. Items 12 to 14 are the battery
// save times and are reached only while battery save is on: Down from 11 gives 12 then, else 15.
// The cursor passes over some numbers, as from 6 to 9 and from 16 to 18. A move without a target,
// as Up from 1, returns the same item.
TEST(CommonPage, CursorMovementTable) {
  struct Case {
    int from;
    KeyCode key;
    int to;
    bool battery_save;
  };
  const Case cases[] = {
      {1, key::kUp, 1, false},     {28, key::kDown, 28, false}, {6, key::kDown, 9, false},
      {9, key::kUp, 6, false},     {11, key::kDown, 15, false}, {15, key::kUp, 11, false},
      {11, key::kDown, 12, true},  {15, key::kUp, 14, true},    {14, key::kDown, 15, true},
      {16, key::kDown, 18, false}, {18, key::kDown, 20, false}, {20, key::kUp, 18, false},
      {1, key::kRight, 15, false}, {6, key::kRight, 21, false}, {12, key::kRight, 27, true},
      {14, key::kRight, 28, true}, {15, key::kRight, 15, false}, {1, key::kLeft, 1, false},
      {23, key::kLeft, 9, false},  {26, key::kLeft, 11, false}, {28, key::kLeft, 14, true},
      {28, key::kLeft, 11, false}, {22, key::kLeft, 6, false},  {5, key::kRight, 21, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "from " << c.from << " key " << std::hex << c.key);
    PageFixture f;
    f.data.common.battery_save_enable = c.battery_save ? 1 : 0;
    PageContext context{f.screen, f.data};
    auto page = make_common_page(context);
    EXPECT_EQ(page->on_key(c.from, c.key), c.to);
  }
}

// The values start from a new program. TX TIMEOUT is at 30, so one Left gives 15 and the second
// wraps to 255; GROUP TONE is at A, so the fourth Right goes past D to 0. BUSY LED has two choices
// and does not wrap: the second Right leaves it at FLASHING.
TEST(CommonPage, ChoiceEditorsWrapAround) {
  struct Case {
    const char* what;
    std::vector<std::uint16_t> keys;  // from item 1
    std::string shown;                // on the entry line when the script ends
  };
  const Case cases[] = {
      {"TX TIMEOUT Left from 15", {raw::kDown, raw::kDown, raw::kDown, raw::kDown, raw::kDown, raw::kDown, raw::kEnter,
                                   raw::kLeft, raw::kLeft}, "255"},
      {"TX TIMEOUT Right from 255 to 15", {raw::kDown, raw::kDown, raw::kDown, raw::kDown, raw::kDown, raw::kDown,
                                           raw::kEnter, raw::kLeft, raw::kLeft, raw::kRight}, "15 "},
      {"TX INHIBIT Left from 0.5", {raw::kDown, raw::kDown, raw::kDown, raw::kDown, raw::kDown, raw::kDown, raw::kDown,
                                    raw::kEnter, raw::kRight}, "10.5 "},
      {"GROUP TONE Right from D", {raw::kRight, raw::kDown, raw::kDown, raw::kDown, raw::kDown, raw::kDown, raw::kDown,
                                   raw::kDown, raw::kDown, raw::kEnter, raw::kRight, raw::kRight, raw::kRight, raw::kRight},
       "0"},
      {"two choices: Right twice stays on the second", {raw::kDown, raw::kEnter, raw::kRight, raw::kRight},
       "FLASHING  "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageFixture f;
    for (auto k : c.keys) f.console.press(k);
    run(f);
    // The width comes from the expected text, so "15 " also proves that the last digit of 255 was
    // wiped.
    EXPECT_EQ(f.text(10, 24, static_cast<int>(c.shown.size())), c.shown);
    EXPECT_EQ(f.attr(10, 24), 0x1F);
  }
}

// Stored 0 is shown as 0.5, the lowest choice, so Left wraps to 127.0 and Right comes back. Seven
// Downs and Enter take waits 0 to 7 and Left takes 8, so wait 9 shows the wrapped value.
TEST(CommonPage, TxInhibitTimeWraps) {
  PageFixture f;
  f.data.common.tx_inhibit_time = 0;
  f.console.press({raw::kDown, raw::kDown, raw::kDown, raw::kDown, raw::kDown, raw::kDown, raw::kDown, raw::kEnter,
                   raw::kLeft, raw::kRight, raw::kEnter});
  run(f);
  EXPECT_EQ(f.text_at_wait(9, 10, 24, 5), "127.0");
  EXPECT_EQ(f.data.common.tx_inhibit_time, 0);
  EXPECT_EQ(f.text(26, 15, 5), "0.5  ");
}

// The speed is stored in steps of 10 msec and the delay in steps of 5, so a delay of 8 is 40 msec.
// Equal times are refused. The check runs on Enter even when the choice was not moved: with delay
// 10, the unchanged 50 is refused.
TEST(CommonPage, ScanSpeedMustBeLongerThanTheTxBDelay) {
  struct Case {
    int tx_b_delay;
    int presses_left;  // from 50: Left gives 40, Left again 100
    bool accepted;
    int stored;
  };
  const Case cases[] = {
      {8, 1, false, 5},  // 40 msec against 40 msec: refused
      {8, 0, true, 5},   // 50 accepted
      {8, 2, true, 10},  // 100 accepted
      {10, 0, false, 5}, // 50 against 50: refused
      {10, 2, true, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "delay " << c.tx_b_delay << " lefts " << c.presses_left);
    PageFixture f;
    f.data.initial.tx_b_delay = static_cast<std::uint8_t>(c.tx_b_delay);
    f.console.press({raw::kRight, raw::kEnter});
    for (int i = 0; i < c.presses_left; ++i) f.console.press(raw::kLeft);
    f.console.press(raw::kEnter);
    if (!c.accepted) f.console.press({raw::kEnter, raw::kEsc});  // dismiss the message, leave the editor
    run(f);
    EXPECT_EQ(f.was_shown("** WARNING ** !! INPUT GREATER THAN TX + B DELAY"), !c.accepted);
    EXPECT_EQ(f.data.common.scan_speed, c.accepted ? c.stored : 5);
  }
}

// The three choices form a ring. Waits 0 and 1 take the keys that reach and open the field, so
// wait 2 shows the starting value.
TEST(CommonPage, ScanSpeedCycle) {
  PageFixture f;
  f.console.press({raw::kRight, raw::kEnter, raw::kRight, raw::kRight, raw::kRight});
  run(f);
  EXPECT_EQ(f.text_at_wait(2, 10, 24, 3), "50 ");
  EXPECT_EQ(f.text_at_wait(3, 10, 24, 3), "100");
  EXPECT_EQ(f.text_at_wait(4, 10, 24, 3), "40 ");
  EXPECT_EQ(f.text_at_wait(5, 10, 24, 3), "50 ");
}

// OFF TIME 3 is shown as 200 and 5 as 300, so a stored 0 still means 50 msec. A delay of 9 is 45
// msec and lets it pass; 10 is 50 msec, and equal is refused. Battery save must be on, or the nine
// Downs would end on SCAN SPEED.
TEST(CommonPage, OffTimeZeroIsRefusedFromFiftyMsecOn) {
  for (int delay : {9, 10}) {
    SCOPED_TRACE(delay);
    PageFixture f;
    f.data.initial.tx_b_delay = static_cast<std::uint8_t>(delay);
    f.data.common.battery_save_enable = 1;
    f.data.common.off_time = 0;
    f.console.press({raw::kDown, raw::kDown, raw::kDown, raw::kDown, raw::kDown, raw::kDown, raw::kDown, raw::kDown,
                     raw::kDown, raw::kEnter, raw::kEnter});
    if (delay >= 10) f.console.press({raw::kEnter, raw::kEsc});
    run(f);
    EXPECT_EQ(f.was_shown("** WARNING ** !! INPUT GREATER THAN TX + B DELAY"), delay >= 10);
  }
}

// Turning battery save ON draws three rows with the defaults; turning it OFF blanks them but keeps
// the stored times. The states in between are read by wait number, so adding or removing a key
// shifts the numbers after it.
TEST(CommonPage, BatterySaveLabelsComeAndGo) {
  PageFixture f;
  for (int i = 0; i < 8; ++i) f.console.press(raw::kDown);  // to BATTERY SAVE ENABLE
  f.console.press({raw::kEnter, raw::kRight, raw::kEnter});  // ON: waits 8, 9, 10
  // OFF TIME becomes 300, then battery save OFF: the rows go, the value stays.
  f.console.press({raw::kDown, raw::kEnter, raw::kRight, raw::kRight, raw::kEnter, raw::kUp});  // waits 11..16
  f.console.press({raw::kEnter, raw::kLeft, raw::kEnter});                                      // waits 17..19
  f.console.press(raw::kDown);                                                                  // wait 20
  run(f);
  EXPECT_EQ(f.text_at_wait(11, 3, 18, 26), "OFF TIME(msec)       : 200");
  EXPECT_EQ(f.text_at_wait(11, 3, 19, 26), "ON TIME(msec)        : 800");
  EXPECT_EQ(f.text_at_wait(11, 3, 20, 24), "RESUME TIME(sec)     : 6");
  EXPECT_EQ(f.text_at_wait(16, 3, 18, 26), "OFF TIME(msec)       : 300");
  // Two Rights went from 200 over 250 to 300 msec, stored as 300 / 50 - 1 = 5.
  EXPECT_EQ(f.data.common.off_time, 5);
  EXPECT_EQ(f.data.common.battery_save_enable, 0);
  for (int r = 18; r <= 20; ++r) EXPECT_EQ(f.text(3, r, 36), std::string(36, ' '));
  // Down from BATTERY SAVE ENABLE skips the hidden items to SCAN SPEED.
  EXPECT_EQ(f.attr(46, 5), 0x1F);
}

// The flag is on before the edit and on when Enter accepts it; passing OFF inside the editor
// stores nothing. If the move back to ON counted as turning it on, the defaults would replace 5 by
// 3 and 0 by 16.
TEST(CommonPage, BatterySaveOffAndOnAgainInOneEditKeepsTheValues) {
  PageFixture f;
  f.data.common.battery_save_enable = 1;
  f.data.common.off_time = 5;
  for (int i = 0; i < 8; ++i) f.console.press(raw::kDown);
  f.console.press({raw::kEnter, raw::kLeft, raw::kRight, raw::kEnter});
  run(f);
  EXPECT_EQ(f.data.common.off_time, 5);
  EXPECT_EQ(f.data.common.on_time, 0);
  EXPECT_EQ(f.text(3, 18, 26), "OFF TIME(msec)       : 300");
}

// Turning battery save ON brings the defaults only while its ON TIME is 0,
// which the image holds exactly while battery save has not been on.
TEST(CommonPage, BatterySaveOnShowsTheDefaultsOnlyWhenItHasNotBeenOn) {
  // The numbers are stored values: OFF TIME is (n + 1) * 50 msec, ON TIME n * 50 msec and RESUME
  // TIME plain seconds, so 5, 10, 20 shows as 300, 500, 20. With ON TIME 0 the other two are
  // replaced as well, as 7 and 9 in the last case.
  struct Case {
    const char* what;
    bool on_at_start;  // turned OFF first, in an edit of its own
    std::uint8_t off_time, on_time, resume_time;
    const char* shown[3];
    std::uint8_t stored[3];
  };
  const Case cases[] = {
      {"new program", false, 3, 0, 6, {": 200", ": 800", ": 6  "}, {3, 16, 6}},
      {"off and on again", true, 5, 10, 20, {": 300", ": 500", ": 20 "}, {5, 10, 20}},
      {"off with its values", false, 5, 10, 20, {": 300", ": 500", ": 20 "}, {5, 10, 20}},
      {"loaded off", false, 7, 0, 9, {": 200", ": 800", ": 6  "}, {3, 16, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageFixture f;
    CommonData& common = f.data.common;
    common.battery_save_enable = c.on_at_start ? 1 : 0;
    common.off_time = c.off_time;
    common.on_time = c.on_time;
    common.resume_time = c.resume_time;
    for (int i = 0; i < 8; ++i) f.console.press(raw::kDown);  // to BATTERY SAVE ENABLE
    if (c.on_at_start) f.console.press({raw::kEnter, raw::kLeft, raw::kEnter});
    f.console.press({raw::kEnter, raw::kRight, raw::kEnter});
    run(f);
    EXPECT_EQ(common.battery_save_enable, 1);
    for (int row = 18; row <= 20; ++row) EXPECT_EQ(f.text(24, row, 5), c.shown[row - 18]) << "row " << row;
    EXPECT_EQ(common.off_time, c.stored[0]);
    EXPECT_EQ(common.on_time, c.stored[1]);
    EXPECT_EQ(common.resume_time, c.stored[2]);
  }
}

// Accepting OFF clears the side key even when the scrambler was OFF already: Left then stays on
// the first of two choices and Enter accepts the same value.
TEST(CommonPage, VoiceScramblerOffClearsTheScramblerKey) {
  for (int scrambler : {0, 1}) {
    SCOPED_TRACE(scrambler);
    PageFixture f;
    f.data.common.voice_scrambler = static_cast<std::uint16_t>(scrambler);
    f.data.side_keys.scrambler_key = 2;
    f.console.press(raw::kRight);
    for (int i = 0; i < 11; ++i) f.console.press(raw::kDown);
    f.console.press({raw::kEnter, raw::kLeft, raw::kEnter});
    run(f);
    EXPECT_EQ(f.data.common.voice_scrambler, 0);
    EXPECT_EQ(f.data.side_keys.scrambler_key, 0);
  }
}

TEST(CommonPage, EscInAnEditorKeepsTheValueAndBlanksThePromptArea) {
  PageFixture f;
  f.console.press({raw::kDown, raw::kEnter, raw::kRight, raw::kEsc});
  run(f);
  EXPECT_EQ(f.data.common.busy_led, 0);
  EXPECT_EQ(f.text(26, 6, 10), "CONTINUOUS");
  for (int r = 22; r <= 24; ++r) EXPECT_EQ(f.text(2, r, 79), std::string(79, ' '));
}

// The first Enter brings the message and the second dismisses it. A new program has UHF, so with
// VHF set a fall back to the default would show.
TEST(CommonPage, FrequencyRangeIsNotEditableHere) {
  PageFixture f;
  f.data.initial.frequency_range = RANGE_VHF;
  f.console.press({raw::kEnter, raw::kEnter});
  run(f);
  EXPECT_TRUE(f.was_shown("** WARNING ** !! SELECT IN THE INITIAL SETUP"));
  EXPECT_EQ(f.text(26, 5, 11), "VHF 135-250");
  EXPECT_EQ(f.data.initial.frequency_range, RANGE_VHF);
}

// Page Up does not leave page 1/7: the page reads on and Esc ends it. No key left proves that both
// were read.
TEST(CommonPage, EscAndPageUp) {
  PageFixture f;
  f.console.press({raw::kPageUp, raw::kEsc});
  EXPECT_EQ(run(f), PAGE_EXIT);
  EXPECT_EQ(f.console.keys_left(), 0u);
}

}  // namespace
}  // namespace kv570
