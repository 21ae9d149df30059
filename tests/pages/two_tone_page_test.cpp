/*
 * Drives the two tone page with scripted keys and compares the drawn fields with the stored data,
 * which uses other units: tenths of a hertz for frequencies, ticks for tone lengths and tens of
 * msec for the burst length. A typical test prepares the program, moves to an item, types or
 * chooses a value and lets run() stop when the script ends. The cursor skips items that do not
 * apply, so changing the settings of a test can send its later keys to another item.
 */
#include "pages/two_tone_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_fixture.h"

namespace kv570 {
namespace {

using testing::PageFixture;
namespace raw = testing::raw;

// The single entry is index 0 in run(), so a script begins on TWO TONE ENABLE.
const std::vector<PageEntry> kTwoToneOnly = {{4, make_two_tone_page}};

// Gives -1 when the page asks for a key after the script is used up. Screen and data then stay as
// they were at that moment, ready for the checks.
int run(PageFixture& f) {
  PageContext context{f.screen, f.data};
  try {
    return run_page_chain(context, kTwoToneOnly, 0);
  } catch (const MemoryConsole::KeyScriptExhausted&) {
    return -1;
  }
}

// Two tone as enabling it on the page leaves it.
void enable_two_tone(ProgramData& data) {
  // The group tone is left alone. In a new program it is DISABLE, so the cursor passes over GROUP
  // TONE LENGTH in tests that use this.
  TwoToneData& t = data.two_tone;
  t.two_tone_enable = 1;
  // 2822 is 282.2 Hz, the lowest tone frequency the page accepts.
  t.a_tone_frequency = t.b_tone_frequency = 2822;
  // In ticks: 602 is shown as 1000 msec, and the gap of 120 as 200 msec.
  t.a_tone_length = t.b_tone_length = 602;
  t.gap_length = 120;
  // The auto reset time belongs to the menu that two tone uses, not to TwoToneData.
  data.two_tone_menu().auto_reset_time = 10;
}

// Counts key presses, not items: seven from the top reach GROUP TONE LENGTH with the group tone
// on, but AUTO RESET TIME with it off.
void press_down(PageFixture& f, int times) {
  for (int i = 0; i < times; ++i) f.console.press(raw::kDown);
}

// Items 1 to 9 form the left column on rows 5 to 13, items 10 to 12 the right one on rows 5 to 7.
// Labels start at columns 3 and 46, values at 28 and 67, and later tests read those places.
TEST(TwoTonePage, NewProgramDrawing) {
  PageFixture f;
  run(f);
  EXPECT_EQ(f.text(50, 1, 31), "EDIT COMMON/CHANNEL DATA (4/7) ");
  EXPECT_EQ(f.row(4), "< TWO TONE >                               < BURST TONE >                       ");
  EXPECT_EQ(f.attr(44, 4), kHeadingAttribute);
  EXPECT_EQ(f.row(5), "  TWO TONE ENABLE        : DISABLE           FREQUENCY(Hz)      : 600.0         ");
  EXPECT_EQ(f.row(6), "  A TONE FREQUENCY(Hz)   : OFF               ENCODE LENGTH(msec): 400           ");
  EXPECT_EQ(f.row(7), "  A TONE LENGTH(msec)    : OFF               SEND SWITCH        : CALL          ");
  EXPECT_EQ(f.row(10), "  GAP LENGTH(msec)       : OFF                                                  ");
  EXPECT_EQ(f.row(11), "  GROUP TONE             : DISABLE                                              ");
  EXPECT_EQ(f.row(12), "  GROUP TONE LENGTH(msec): OFF                                                  ");
  EXPECT_EQ(f.row(13), "  AUTO RESET TIME(sec)   : OFF                                                  ");
  EXPECT_EQ(f.row(25),
            " Esc = Back To Main Menu  , Page Down = Next Page  ,  Page Up = Previous Page   ");
  // The cursor lights the label and leaves the value normal.
  EXPECT_EQ(f.attr(3, 5), 0x1F);
  EXPECT_EQ(f.attr(28, 5), 0x07);
}

// Down and Up treat both columns as one list with gaps. Item 8 is skipped while the group tone is
// off, items 2 to 9 while two tone is disabled, and the cursor does not go past 10 while the burst
// frequency is unset.
TEST(TwoTonePage, CursorMovementTable) {
  struct Case {
    int from;
    KeyCode key;
    int to;
    bool enabled;
    bool group_tone;
    bool burst_set;
  };
  // Right keeps the row where it can: 2 goes to 11, but 8 has no neighbour and goes to 12, the
  // last item. Left from 12 gives 3, or 1 when two tone is disabled.
  const Case cases[] = {
      {1, key::kDown, 10, false, false, true},  {1, key::kDown, 2, true, false, true},
      {7, key::kDown, 9, true, false, true},    {7, key::kDown, 8, true, true, true},
      {9, key::kDown, 10, true, false, true},   {10, key::kDown, 11, true, false, true},
      {10, key::kDown, 10, true, false, false}, {12, key::kDown, 12, true, false, true},
      {6, key::kDown, 7, true, false, true},    {1, key::kUp, 1, true, false, true},
      {9, key::kUp, 7, true, false, true},      {9, key::kUp, 8, true, true, true},
      {10, key::kUp, 9, true, false, true},     {10, key::kUp, 1, false, false, true},
      {12, key::kUp, 11, true, false, true},    {1, key::kRight, 10, true, false, true},
      {2, key::kRight, 11, true, false, true},  {3, key::kRight, 12, true, false, true},
      {8, key::kRight, 12, true, true, true},   {3, key::kRight, 10, true, false, false},
      {10, key::kRight, 10, true, false, true}, {10, key::kLeft, 1, true, false, true},
      {11, key::kLeft, 2, true, false, true},   {12, key::kLeft, 3, true, false, true},
      {12, key::kLeft, 1, false, false, true},  {2, key::kLeft, 2, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "from " << c.from << " key " << std::hex << c.key);
    // The answer of on_key() depends on the data, so a case gets a program of its own.
    PageFixture f;
    f.data.two_tone.two_tone_enable = c.enabled ? 1 : 0;
    f.data.two_tone.group_tone = c.group_tone ? 1 : 0;
    // 0xFFFF marks the burst frequency as unset.
    if (!c.burst_set) f.data.burst_tone.frequency = 0xFFFF;
    PageContext context{f.screen, f.data};
    auto page = make_two_tone_page(context);
    EXPECT_EQ(page->on_key(c.from, c.key), c.to);
  }
}

// Ticks are coarser than msec: 25 msec are 15.06 ticks, about 0.6024 per msec, and the fraction is
// lost. Going back, 602 ticks are about 999.3 msec, so the result has to settle on the step of the
// field, 5 msec for tones and gap and 100 for the group tone.
TEST(TwoTonePage, TickConversions) {
  EXPECT_EQ(msec_to_ticks(1000), 602);
  EXPECT_EQ(tone_length_msec(602), 1000);
  EXPECT_EQ(tone_length_msec(120), 200);
  EXPECT_EQ(group_tone_length_msec(1807), 3000);
  EXPECT_EQ(msec_to_ticks(25), 15);  // 15.06
  // Every length that can be entered is shown again as entered.
  for (int msec = 25; msec <= 10000; msec += 5) {
    // This can hold because 5 msec are about 3 ticks, so neighbouring entries do not share a tick
    // count.
    ASSERT_EQ(tone_length_msec(msec_to_ticks(msec)), msec) << msec;
  }
  for (int msec = 100; msec <= 10000; msec += 100) {
    // 100 msec become 60 ticks, which are about 99.6 msec and must come back as 100.
    ASSERT_EQ(group_tone_length_msec(msec_to_ticks(msec)), msec) << msec;
  }
}

// Right changes DISABLE to ENABLE in the editor and the second Enter accepts it. enable_two_tone()
// sets the same frequencies, lengths and reset time by hand, so a change to these values has to be
// made there too.
TEST(TwoTonePage, EnablingFillsInWorkingValues) {
  PageFixture f;
  f.console.press({raw::kEnter, raw::kRight, raw::kEnter});
  run(f);
  const TwoToneData& t = f.data.two_tone;
  EXPECT_EQ(t.two_tone_enable, 1);
  EXPECT_EQ(t.a_tone_frequency, 2822);
  EXPECT_EQ(t.b_tone_length, 602);
  EXPECT_EQ(t.gap_length, 120);
  // The group tone is not switched on with the rest, so its length stays off.
  EXPECT_EQ(t.group_tone_length, kTwoToneOff);
  EXPECT_EQ(f.data.two_tone_menu().auto_reset_time, 10);
  // The explicit length compares exactly 16 digit characters without relying on a null after them.
  EXPECT_EQ(std::string(f.data.two_tone_menu().tx_id_number.data(), 16), "0000000000000000");
  // The width takes in the blank after ENABLE, which proves that the last letter of DISABLE was
  // wiped.
  EXPECT_EQ(f.text(3, 5, 32), "TWO TONE ENABLE        : ENABLE ");
  EXPECT_EQ(f.text(3, 6, 31), "A TONE FREQUENCY(Hz)   : 282.2 ");
  EXPECT_EQ(f.text(3, 7, 30), "A TONE LENGTH(msec)    : 1000 ");
  EXPECT_EQ(f.text(3, 8, 31), "B TONE FREQUENCY(Hz)   : 282.2 ");
  EXPECT_EQ(f.text(3, 9, 30), "B TONE LENGTH(msec)    : 1000 ");
  EXPECT_EQ(f.text(3, 10, 30), "GAP LENGTH(msec)       : 200  ");
  EXPECT_EQ(f.text(3, 11, 35), "GROUP TONE             : DISABLE   ");
  EXPECT_EQ(f.text(3, 12, 30), "GROUP TONE LENGTH(msec): OFF  ");
  EXPECT_EQ(f.text(3, 13, 28), "AUTO RESET TIME(sec)   : 10 ");
}

// Digits are typed without a decimal point, so 02822 means 282.2 Hz, while lengths are typed in
// whole msec and stored in ticks, 10000 becoming 6024.
TEST(TwoTonePage, TypedFieldsCheckLimitsAndSteps) {
  struct Case {
    const char* what;
    int downs;          // from TWO TONE ENABLE; -1 = Right to the burst frequency
    const char* typed;  // fills the field, which accepts it on its last position
    const char* message;
    int stored;  // the field afterwards
  };
  const char* kLimit = "LIMIT ERROR  !!  Press any key to continue ...";
  const char* kStep = "STEP ERROR  !!  Press any key to continue ...";
  // 00027 is within the range but no multiple of 5, so it is a step error; 00020 is a multiple of
  // 5 but below 25, so it is a limit error. Zero is accepted for the gap and refused for a tone
  // length. After an error the field must still hold what enable_two_tone() gave it.
  const Case cases[] = {
      {"tone frequency bottom", 1, "02822", nullptr, 2822},
      {"tone frequency top", 1, "34870", nullptr, 34870},
      {"tone frequency below", 1, "02821", kLimit, 2822},
      {"tone frequency above", 1, "34871", kLimit, 2822},
      {"B tone frequency", 3, "10005", nullptr, 10005},
      {"tone length 1000 msec", 2, "01000", nullptr, 602},
      {"tone length off the step", 2, "00027", kStep, 602},
      {"tone length too short", 2, "00020", kLimit, 602},
      {"tone length zero", 2, "00000", kLimit, 602},
      {"tone length top", 4, "10000", nullptr, 6024},
      {"gap zero", 5, "00000", nullptr, 0},
      {"gap off the step", 5, "00033", kStep, 120},
      {"burst 600.3", -1, "06003", nullptr, 6003},
      {"burst below", -1, "05999", kLimit, 6000},
      {"burst above", -1, "31501", kLimit, 6000},
      {"burst top", -1, "31500", nullptr, 31500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageFixture f;
    enable_two_tone(f.data);
    // One Right from item 1 lands on the burst frequency, item 10.
    if (c.downs < 0) {
      f.console.press(raw::kRight);
    } else {
      press_down(f, c.downs);
    }
    f.console.press(raw::kEnter);
    f.console.type(c.typed);
    if (c.message) f.console.press({raw::kEnter, raw::kEsc});  // dismiss, then leave the field
    run(f);
    if (c.message) {
      EXPECT_TRUE(f.was_shown(c.message));
    } else {
      EXPECT_FALSE(f.was_shown("ERROR"));
    }
    const TwoToneData& t = f.data.two_tone;
    // Indexed by item number: five Downs end on item 6, the gap length. The two leading zeros only
    // fill the places of items 0 and 1.
    const int fields[] = {0, 0, t.a_tone_frequency, t.a_tone_length, t.b_tone_frequency, t.b_tone_length,
                          t.gap_length};
    EXPECT_EQ(c.downs < 0 ? f.data.burst_tone.frequency : fields[c.downs + 1], c.stored);
    // Whether the value was accepted or left with Esc, the input must clear its three rows.
    for (int r = 22; r <= 24; ++r) EXPECT_EQ(f.text(2, r, 79), std::string(79, ' '));
  }
}

TEST(TwoTonePage, TypedValuesAreShownOnThePage) {
  PageFixture f;
  enable_two_tone(f.data);
  f.console.press({raw::kDown, raw::kEnter});
  f.console.type("03487");  // 348.7 Hz
  f.console.press({raw::kDown, raw::kEnter});
  f.console.type("00025");
  // Up twice before Right, because Right from item 3 would land on SEND SWITCH instead of the
  // burst frequency.
  f.console.press({raw::kUp, raw::kUp, raw::kRight, raw::kEnter});
  f.console.type("06003");
  run(f);
  EXPECT_EQ(f.text(28, 6, 6), "348.7 ");
  EXPECT_EQ(f.text(28, 7, 5), "25   ");
  // Stored as 15 ticks, yet the page shows the 25 msec that were typed.
  EXPECT_EQ(f.data.two_tone.a_tone_length, 15);
  EXPECT_EQ(f.text(67, 5, 6), "600.3 ");
}

// Esc closes a field without storing, which lets one script visit three of them. Waits 2, 5 and 10
// are the moments just after a field was opened.
TEST(TwoTonePage, TypedFieldStartsWithTheValueAndItsHint) {
  PageFixture f;
  enable_two_tone(f.data);
  f.console.press({raw::kDown, raw::kEnter, raw::kEsc, raw::kDown, raw::kEnter, raw::kEsc});
  f.console.press({raw::kDown, raw::kDown, raw::kDown, raw::kEnter});
  run(f);
  EXPECT_EQ(f.text_at_wait(2, 2, 23, 28), "Input Two Tone Frequency(Hz)");
  // The value stands at column 10 and the hint at column 25. The frequency appears with its
  // decimal point and a leading blank, although it is typed as five bare digits.
  EXPECT_EQ(f.text_at_wait(2, 10, 24, 6), " 282.2");
  EXPECT_EQ(f.text_at_wait(2, 25, 24, 49), "Tone Frequency:[282.2Hz]-[3487.0Hz], Step:[0.1Hz]");
  EXPECT_EQ(f.text_at_wait(5, 10, 24, 5), "1000 ");
  EXPECT_EQ(f.text_at_wait(5, 25, 24, 46), "Tone Length:[25msec]-[10000msec], Step:[5msec]");
  EXPECT_EQ(f.text_at_wait(10, 25, 24, 53), "Gap Length:[0msec],[25msec]-[10000msec], Step:[5msec]");
  EXPECT_EQ(f.data.two_tone.a_tone_frequency, 2822);
}

// The group tone and its length switch each other: choosing a tone sets the length to 3000 msec,
// and entering a length of 0 turns the tone off.
TEST(TwoTonePage, GroupToneLengthFollowsTheGroupTone) {
  PageFixture f;
  enable_two_tone(f.data);
  press_down(f, 6);                                          // GROUP TONE
  f.console.press({raw::kEnter, raw::kRight, raw::kEnter});  // A TONE: length 3000
  f.console.press({raw::kDown, raw::kEnter});                // GROUP TONE LENGTH starts at 3000
  f.console.type("00000");                                   // 0: group tone off again
  f.console.press(raw::kDown);                               // from GROUP TONE, now DISABLE
  run(f);
  // Wait 10 follows six Downs, three keys for the group tone and the Down to its length; at wait
  // 11 the length field is open.
  EXPECT_EQ(f.text_at_wait(10, 28, 12, 5), "3000 ");
  EXPECT_EQ(f.text_at_wait(10, 28, 11, 10), "A TONE    ");
  EXPECT_EQ(f.text_at_wait(11, 10, 24, 5), "3000 ");
  EXPECT_EQ(f.text_at_wait(11, 25, 24, 49), "Tone Length:[100msec]-[10000msec], Step:[100msec]");
  EXPECT_EQ(f.data.two_tone.group_tone, 0);
  EXPECT_EQ(f.data.two_tone.group_tone_length, kTwoToneOff);
  EXPECT_EQ(f.text(28, 11, 10), "DISABLE   ");
  EXPECT_EQ(f.text(28, 12, 5), "OFF  ");
  // The cursor went to GROUP TONE, and Down from there skips the length.
  EXPECT_EQ(f.attr(3, 13), 0x1F);
  EXPECT_EQ(f.attr(3, 12), 0x07);
}

// The range begins at 100 msec and the step is 100, so 150 is refused here although it would suit
// the 5 msec step of a tone length.
TEST(TwoTonePage, GroupToneLengthLimits) {
  struct Case {
    const char* typed;
    const char* message;
    std::uint16_t stored;
  };
  const Case cases[] = {
      {"10000", nullptr, 6024},
      {"00100", nullptr, 60},
      {"00050", "LIMIT ERROR  !!  Press any key to continue ...", 1807},
      {"00150", "STEP ERROR  !!  Press any key to continue ...", 1807},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    PageFixture f;
    enable_two_tone(f.data);
    // A group tone has to be on, or the seventh Down would pass over the length and open AUTO
    // RESET TIME.
    f.data.two_tone.group_tone = 3;
    f.data.two_tone.group_tone_length = 1807;
    press_down(f, 7);
    f.console.press(raw::kEnter);
    f.console.type(c.typed);
    if (c.message) f.console.press({raw::kEnter, raw::kEsc});
    run(f);
    if (c.message) {
      EXPECT_TRUE(f.was_shown(c.message));
    }
    EXPECT_EQ(f.data.two_tone.group_tone_length, c.stored);
    // Neither a length above zero nor a rejected one touches the chosen group tone.
    EXPECT_EQ(f.data.two_tone.group_tone, 3);
  }
}

// Disabling reaches beyond the page: a channel set to the two tone menu loses its selcall, while a
// channel on another menu keeps it. With N nothing may change.
TEST(TwoTonePage, DisablingAsksAndTakesTwoToneFromTheChannels) {
  for (const char* answer : {"N", "Y"}) {
    SCOPED_TRACE(answer);
    PageFixture f;
    enable_two_tone(f.data);
    f.data.selcall.selcall_menu_count = 1;
    ChannelData& on_two_tone = f.data.group.channels[3];
    on_two_tone.selcall_enable = 1;
    on_two_tone.selcall_menu_number = static_cast<std::uint8_t>(kTwoToneMenu);
    ChannelData& on_menu_1 = f.data.group.channels[4];
    on_menu_1.selcall_enable = 1;
    // Menu numbers are stored from 0, so this is menu 1, which the menu count set above makes
    // exist.
    on_menu_1.selcall_menu_number = 0;
    // Left moves ENABLE to DISABLE, and Enter then brings up the question before anything is
    // stored.
    f.console.press({raw::kEnter, raw::kLeft, raw::kEnter});
    f.console.type(answer);
    const bool yes = answer[0] == 'Y';
    if (!yes) f.console.press(raw::kEsc);  // back to choosing: leave the editor
    run(f);
    EXPECT_TRUE(f.was_shown("Are You Sure (Y/N)?"));
    EXPECT_EQ(f.data.two_tone.two_tone_enable, yes ? 0 : 1);
    EXPECT_EQ(on_two_tone.selcall_enable, yes ? 0 : 1);
    EXPECT_EQ(on_two_tone.selcall_menu_number, yes ? 0 : kTwoToneMenu);
    EXPECT_EQ(on_menu_1.selcall_enable, 1);
    // The off value differs by field: kTwoToneOff for frequencies and lengths, but 0 for the auto
    // reset time.
    EXPECT_EQ(f.data.two_tone.a_tone_frequency, yes ? kTwoToneOff : 2822);
    EXPECT_EQ(f.data.two_tone.gap_length, yes ? kTwoToneOff : 120);
    EXPECT_EQ(f.data.two_tone_menu().auto_reset_time, yes ? 0 : 10);
    EXPECT_EQ(f.data.two_tone_menu().tx_id_number[0], yes ? '\0' : '0');
    EXPECT_EQ(f.text(28, 6, 6), yes ? "OFF   " : "282.2 ");
    EXPECT_EQ(f.text(28, 13, 3), yes ? "OFF" : "10 ");
  }
}

// The encode length is stored in tens of msec, so 500 becomes 50 and the initial 400 is 40. Zero
// means CONTINUOUS and is allowed only with CALL, stored as 0, not with PTT / CALL, stored as 1.
TEST(TwoTonePage, EncodeLengthAndSendSwitch) {
  struct Case {
    const char* what;
    std::uint8_t send_switch;
    const char* typed;
    const char* message;
    std::uint8_t stored;
  };
  const Case cases[] = {
      {"continuous with CALL", 0, "000", nullptr, 0},
      {"continuous with PTT / CALL", 1, "000", "SET CALL TO SEND SWITCH !! Press any key to continue ...", 40},
      {"500 msec", 1, "500", nullptr, 50},
      {"off the step", 0, "105", "STEP ERROR  !!  Press any key to continue ...", 40},
      {"too short", 0, "090", "LIMIT ERROR  !!  Press any key to continue ...", 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageFixture f;
    f.data.burst_tone.send_switch = c.send_switch;
    f.console.press({raw::kRight, raw::kDown, raw::kEnter});
    f.console.type(c.typed);
    if (c.message) f.console.press({raw::kEnter, raw::kEsc});
    run(f);
    if (c.message) {
      EXPECT_TRUE(f.was_shown(c.message));
    }
    EXPECT_EQ(f.data.burst_tone.encode_length, c.stored);
    if (c.stored == 0) {
      EXPECT_EQ(f.text(67, 6, 10), "CONTINUOUS");
    }
  }

  // SEND SWITCH offers PTT / CALL only with an encode length.
  for (std::uint8_t length : {0, 40}) {
    SCOPED_TRACE(static_cast<int>(length));
    PageFixture f;
    f.data.burst_tone.encode_length = length;
    // Right, Down, Down reaches SEND SWITCH. With a length of 0 the Right inside the editor leads
    // to no other choice, so Enter stores CALL again.
    f.console.press({raw::kRight, raw::kDown, raw::kDown, raw::kEnter, raw::kRight, raw::kEnter});
    run(f);
    EXPECT_EQ(f.data.burst_tone.send_switch, length == 0 ? 0 : 1);
    EXPECT_EQ(f.text(67, 7, 10), length == 0 ? "CALL      " : "PTT / CALL");
  }
}

// The choices form a ring: OFF, stored as 0, and then 1 to 255.
TEST(TwoTonePage, AutoResetTimeWraps) {
  PageFixture f;
  enable_two_tone(f.data);
  press_down(f, 7);  // AUTO RESET TIME (group tone DISABLE)
  // From 10 the steps give 11, 10, 9, 10 and 11. Seven Downs come first and Enter is taken at wait
  // 7, so waits 9 and 11 show 11 and 9.
  f.console.press({raw::kEnter, raw::kRight, raw::kLeft, raw::kLeft, raw::kRight, raw::kRight, raw::kEnter});
  run(f);
  EXPECT_EQ(f.text_at_wait(9, 10, 24, 3), "11 ");
  EXPECT_EQ(f.text_at_wait(11, 10, 24, 3), "9  ");
  EXPECT_EQ(f.data.two_tone_menu().auto_reset_time, 11);

  PageFixture off;
  enable_two_tone(off.data);
  off.data.two_tone_menu().auto_reset_time = 0;
  press_down(off, 7);
  // No Enter follows, since only the choice shown in the editor matters: Left from OFF wraps to
  // 255, and Right comes back through OFF to 1.
  off.console.press({raw::kEnter, raw::kLeft, raw::kRight, raw::kRight});
  run(off);
  EXPECT_EQ(off.text_at_wait(9, 10, 24, 3), "255");
  EXPECT_EQ(off.text_at_wait(10, 10, 24, 3), "OFF");
  EXPECT_EQ(off.text_at_wait(11, 10, 24, 3), "1  ");
}

// Right reaches the burst frequency. Down would normally go on to ENCODE LENGTH on row 6, but with
// the frequency unset the highlight has to stay on row 5.
TEST(TwoTonePage, UnsetBurstFrequencyIsShownOffAndBlocksTheBurstItems) {
  PageFixture f;
  f.data.burst_tone.frequency = 0xFFFF;
  f.console.press({raw::kRight, raw::kDown});
  run(f);
  EXPECT_EQ(f.text(67, 5, 6), "OFF   ");
  EXPECT_EQ(f.attr(46, 5), 0x1F);
}

}  // namespace
}  // namespace kv570
