/*
 * Checks the side key page at two levels. Drawing, highlight and editing tests feed a key script
 * to the page through run() and then read the screen, either as it ended or as it stood at a
 * numbered wait for a key. Other tests call the rules behind the page directly: load turns stored
 * data into six slots, step offers a function, refusal judges it, assign enters it and adjusts the
 * locks, and store writes the slots back. The last test chains those five calls at random to show
 * that they agree.
 */
#include "pages/side_key_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "console/catalogues.h"
#include "support/program_fixture.h"

namespace kv570 {
namespace {

using testing::PageFixture;
namespace raw = testing::raw;

// A chain of one page, so that index 0 in run() starts it without scripted keys to reach it.
const std::vector<PageEntry> kSideKeysOnly = {{7, make_side_key_page}};

// A script without a leaving key ends in an exception when the page waits for a key that is not
// there. Tests that inspect the open page end this way on purpose, and -1 stands for it.
int run(PageFixture& f) {
  PageContext context{f.screen, f.data};
  try {
    return run_page_chain(context, kSideKeysOnly, 0);
  } catch (const MemoryConsole::KeyScriptExhausted&) {
    return -1;
  }
}

// Slots: MOMENTARY of keys 1..3, then PRESS AND HOLD of keys 1..3.
constexpr std::uint8_t kScr = kSlotScrambler;
// A lock is set by the other slot of the same key. Slot i and slot i + 3 belong together, so key 3
// has slots 2 and 5.
constexpr std::uint8_t kLck = kSlotLocked;

// With an empty script run() stops at the first wait, so the screen holds the page as first drawn.
// text() takes column, row and width, counted from 1.
TEST(SideKeyPage, NewProgramDrawing) {
  PageFixture f;
  run(f);
  EXPECT_EQ(f.text(50, 1, 31), "EDIT COMMON/CHANNEL DATA (7/7) ");
  EXPECT_EQ(f.text(1, 2, 29), "  Remaining Selcall Menus : 7");
  EXPECT_EQ(f.text(39, 2, 23), "Remaining Channels : 16");
  EXPECT_EQ(f.row(4), "< SIDE KEY SELECT >" + std::string(61, ' '));
  EXPECT_EQ(f.attr(1, 4), kHeadingAttribute);
  const std::string drawing[] = {
      "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF",
      "\xB3 \xDA\xC4\xC4\xC4\xC4\xC4\xBF \xB3",  // key 1
      "\xB3 \xC0\xC4\xC4\xC4\xC4\xC4\xD9 \xB3",
      "\xB3 \xDA\xC4\xC4\xC4\xC4\xC4\xBF \xB3",  // key 2
      "\xB3 \xC0\xC4\xC4\xC4\xC4\xC4\xD9 \xB3",
      "\xB3 \xDA\xC4\xC4\xC4\xC4\xC4\xBF \xB3",
      "\xB3 \xB3     \xB3 \xB3",
      "\xB3 \xB3 PTT \xB3 \xB3",
      "\xB3 \xB3     \xB3 \xB3",
      "\xB3 \xC0\xC4\xC4\xC4\xC4\xC4\xD9 \xB3",
      "\xB3 \xDA\xC4\xC4\xC4\xC4\xC4\xBF \xB3",  // key 3
      "\xB3 \xC0\xC4\xC4\xC4\xC4\xC4\xD9 \xB3",
      "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9",
  };
  // The figure covers rows 5 to 17. Key 1 starts at row 6, key 2 at row 8 and key 3 at row 15, the
  // same rows that carry their functions.
  for (int line = 0; line < 13; ++line) EXPECT_EQ(f.text(3, 5 + line, 11), drawing[line]) << "row " << 5 + line;
  EXPECT_EQ(f.text(1, 19, 80),
            std::string(15, ' ') + "DOUBLE ASSIGNMENT OF SCRAMBLER AND CALL IS NOT ALLOWED" + std::string(11, ' '));
  // A lock has no sign of its own: key 1 MOMENTARY is locked by MONITOR in a new program, yet
  // reads OFF just like the free slots of key 3.
  EXPECT_EQ(f.text(14, 6, 67), "      MOMENTARY : OFF             PRESS AND HOLD : MONITOR         ");
  EXPECT_EQ(f.text(14, 8, 67), "      MOMENTARY : CALL            PRESS AND HOLD : OFF             ");
  EXPECT_EQ(f.text(14, 15, 67), "      MOMENTARY : OFF             PRESS AND HOLD : OFF             ");
  EXPECT_EQ(f.row(25), " Esc = Back To Main Menu  , Page Up = Previous Page" + std::string(29, ' '));
  // The cursor: key 1's mark and its MOMENTARY label, not the value.
  for (auto [column, row] : {std::pair{5, 6}, {11, 7}, {20, 6}, {30, 6}}) EXPECT_EQ(f.attr(column, row), 0x1F);
  // These stay normal: the value at column 32, the PRESS AND HOLD label at 48, key 2's mark and
  // the frame.
  for (auto [column, row] : {std::pair{32, 6}, {48, 6}, {5, 8}, {3, 5}}) EXPECT_EQ(f.attr(column, row), 0x07);
}

// Items 1 to 3 are MOMENTARY of keys 1 to 3 and items 4 to 6 PRESS AND HOLD, so an item is its
// slot index plus one. Up and Down treat the six as one list, going from 3 on to 4, and stop at 1
// and 6. Right and Left move by 3 and stay put where that would leave the list.
TEST(SideKeyPage, CursorMovementTable) {
  struct Case {
    int from;
    KeyCode key;
    int to;
  };
  const Case cases[] = {
      {1, key::kUp, 1},   {1, key::kDown, 2},  {3, key::kDown, 4},  {4, key::kUp, 3},    {6, key::kDown, 6},
      {1, key::kRight, 4}, {2, key::kRight, 5}, {3, key::kRight, 6}, {4, key::kRight, 4}, {6, key::kLeft, 3},
      {5, key::kLeft, 2},  {1, key::kLeft, 1},
  };
  PageFixture f;
  PageContext context{f.screen, f.data};
  // on_key() is given the item it starts from and returns the next one, so one page serves the
  // whole table.
  auto page = make_side_key_page(context);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "from " << c.from << " key " << std::hex << c.key);
    EXPECT_EQ(page->on_key(c.from, c.key), c.to);
  }
}

TEST(SideKeyPage, HighlightFollowsTheSlot) {
  PageFixture f;
  // Right takes item 1 to 4 and Down takes 4 to 5. Waits count from 0, so wait n shows the screen
  // after n keys.
  f.console.press({raw::kRight, raw::kDown});
  run(f);
  // Now on key 2 PRESS AND HOLD; key 1 is back to normal.
  EXPECT_EQ(f.text_at_wait(1, 48, 6, 1), "P");
  EXPECT_EQ(f.attr(48, 8), 0x1F);
  EXPECT_EQ(f.attr(5, 8), 0x1F);
  EXPECT_EQ(f.attr(20, 8), 0x07);
  EXPECT_EQ(f.attr(48, 6), 0x07);
  EXPECT_EQ(f.attr(5, 6), 0x07);
}

// A stored key has one function, and load decides which slot gets it. MONITOR goes to PRESS AND
// HOLD and locks MOMENTARY; CALL goes to MOMENTARY and locks PRESS AND HOLD; the other functions
// here take MOMENTARY and lock nothing. The scrambler key counts from 1, with 0 for none, and key
// 3 puts SCRAMBLER in slot 3 + 2 = 5.
TEST(SideKeyPage, LoadTheWorkingForm) {
  struct Case {
    const char* what;
    std::array<std::uint8_t, 3> functions;
    std::uint8_t scrambler_key;
    SideKeySlots slots;
  };
  // In the third case key 1 has no function, so scrambler key 1 fills slot 3 alone. CALL on key 2
  // locks slot 4, and MONITOR on key 3 sits in slot 5 and locks slot 2.
  const Case cases[] = {
      {"new program", {KEY_MONITOR, KEY_CALL, KEY_OFF}, 0, {kLck, KEY_CALL, KEY_OFF, KEY_MONITOR, kLck, KEY_OFF}},
      {"scrambler beside emergency", {KEY_HL, KEY_SCAN, KEY_EMERGENCY}, 3,
       {KEY_HL, KEY_SCAN, KEY_EMERGENCY, KEY_OFF, KEY_OFF, kScr}},
      {"scrambler on a key without a function", {KEY_OFF, KEY_CALL, KEY_MONITOR}, 1,
       {KEY_OFF, KEY_CALL, kLck, kScr, kLck, KEY_MONITOR}},
      {"a scrambler key out of range is ignored", {KEY_OFF, KEY_OFF, KEY_OFF}, 9, {0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SideKeyData keys{c.scrambler_key, c.functions};
    EXPECT_EQ(load_side_key_slots(keys), c.slots);
  }
}

TEST(SideKeyPage, StoreTheWorkingForm) {
  SideKeyData keys{};
  // MONITOR of key 1 is taken from slot 3, while the other two functions come from MOMENTARY. The
  // lock in slot 4 leaves no trace in the stored data, and SCRAMBLER in slot 5 becomes key number
  // 5 - 3 + 1 = 3.
  store_side_key_slots({KEY_OFF, KEY_HL, KEY_EMERGENCY, KEY_MONITOR, kLck, kScr}, keys);
  EXPECT_EQ(keys.scrambler_key, 3);
  EXPECT_EQ(keys.key_function, (std::array<std::uint8_t, 3>{KEY_MONITOR, KEY_HL, KEY_EMERGENCY}));
}

// Message 0 means that the choice may be entered. The slots passed in still hold the old function
// of the slot being edited; the new one comes separately as code.
TEST(SideKeyPage, Refusals) {
  struct Case {
    const char* what;
    SideKeySlots slots;
    std::size_t slot;
    std::uint8_t code;
    int message;
  };
  // What a new program loads to: MONITOR on key 1, CALL on key 2, and key 3 free for trying other
  // functions.
  const SideKeySlots fresh = {kLck, KEY_CALL, KEY_OFF, KEY_MONITOR, kLck, KEY_OFF};
  // Where two obstacles meet, the order counts: with the voice scrambler off and CALL in slot 1,
  // the message about the setting must win. The last case shows that a lock beside MONITOR does
  // not count as a MOMENTARY function, while H/L in that place does.
  const Case cases[] = {
      {"a function held by another slot", fresh, 2, KEY_CALL, msg::kDoubleAssignment},
      {"CALL beside SCRAMBLER", {KEY_OFF, KEY_OFF, KEY_OFF, KEY_OFF, KEY_OFF, kScr}, 2, KEY_CALL,
       msg::kCallInhibitedByScrambler},
      {"MONITOR beside SCRAMBLER", {KEY_OFF, KEY_OFF, kScr, KEY_OFF, KEY_OFF, KEY_OFF}, 5, KEY_MONITOR,
       msg::kCallInhibitedByScrambler},
      {"MONITOR beside a MOMENTARY function", {KEY_OFF, KEY_OFF, KEY_HL, KEY_OFF, KEY_OFF, KEY_OFF}, 5, KEY_MONITOR,
       msg::kMonitorWithNoMomentary},
      {"EMERGENCY without an emergency channel", fresh, 2, KEY_EMERGENCY, msg::kSetEmergencyChannel},
      {"SCAN with scan type DISABLE", fresh, 2, KEY_SCAN, msg::kScanTypeDisabled},
      {"SCRAMBLER with VOICE SCRAMBLER OFF", fresh, 5, kScr, msg::kSetVoiceScrambler},
      {"VOICE SCRAMBLER is asked before CALL", {KEY_OFF, KEY_CALL, KEY_OFF, KEY_OFF, KEY_OFF, KEY_OFF}, 4, kScr,
       msg::kSetVoiceScrambler},
      {"OFF is always allowed", fresh, 3, KEY_OFF, 0},
      {"H/L needs nothing", fresh, 2, KEY_HL, 0},
      {"MONITOR with MOMENTARY locked", {kLck, KEY_OFF, KEY_OFF, KEY_OFF, KEY_OFF, KEY_OFF}, 3, KEY_MONITOR, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramData data = testing::new_program();
    EXPECT_EQ(side_key_refusal(data, c.slots, c.slot, c.code).message, c.message);
  }
}

// The settings build up in one program, so the order of the lines matters and moving one can
// change the results after it.
TEST(SideKeyPage, RefusalsThatDependOnOtherSettings) {
  const SideKeySlots fresh = {kLck, KEY_CALL, KEY_OFF, KEY_MONITOR, kLck, KEY_OFF};
  ProgramData data = testing::new_program();
  data.common.voice_scrambler = 1;
  EXPECT_EQ(side_key_refusal(data, fresh, 5, kScr).message, 0);
  // With the voice scrambler on, the slots from the earlier table get past the setting and are
  // stopped by CALL on key 2.
  EXPECT_EQ(side_key_refusal(data, {KEY_OFF, KEY_CALL, KEY_OFF, KEY_OFF, KEY_OFF, KEY_OFF}, 4, kScr).message,
            msg::kCallInhibitedByScrambler);
  data.group.channels[4].emergency_channel = 1;
  EXPECT_EQ(side_key_refusal(data, fresh, 2, KEY_EMERGENCY).message, 0);
  // A memory scan needs two member channels. Channel 0 alone is refused; a priority 1 channel at
  // index 1 makes the second.
  data.scan.scan_type = SCAN_MEMORY;
  data.group.channels[0].memory_channel = 1;
  EXPECT_EQ(side_key_refusal(data, fresh, 2, KEY_SCAN).message, msg::kSetScanMemoryMore);
  data.group.channels[1].priority_1 = 1;
  EXPECT_EQ(side_key_refusal(data, fresh, 2, KEY_SCAN).message, 0);
  data.scan.scan_type = SCAN_ROTARY;  // PRI1 is no member of a rotary scan
  EXPECT_EQ(side_key_refusal(data, fresh, 2, KEY_SCAN).message, msg::kSetScanMemoryMore);
}

// Assigning writes the slot and then settles the other slot of that key. CALL and MONITOR lock it,
// the other functions free it if it was locked, and a function already there, such as SCRAMBLER
// beside EMERGENCY, stays.
TEST(SideKeyPage, Locks) {
  struct Case {
    const char* what;
    SideKeySlots before;
    std::size_t slot;
    std::uint8_t code;
    SideKeySlots after;
  };
  // In the last case SCRAMBLER replaces MONITOR in slot 3, and slot 0 goes from locked to OFF
  // because MONITOR no longer holds it.
  const Case cases[] = {
      {"PRESS AND HOLD OFF unlocks MOMENTARY", {kLck, 0, 0, KEY_MONITOR, 0, 0}, 3, KEY_OFF, {0, 0, 0, 0, 0, 0}},
      {"MOMENTARY OFF unlocks PRESS AND HOLD", {0, KEY_CALL, 0, 0, kLck, 0}, 1, KEY_OFF, {0, 0, 0, 0, 0, 0}},
      {"CALL locks PRESS AND HOLD", {0, 0, 0, 0, 0, 0}, 2, KEY_CALL, {0, 0, KEY_CALL, 0, 0, kLck}},
      {"MONITOR locks MOMENTARY", {0, 0, 0, 0, 0, 0}, 4, KEY_MONITOR, {0, kLck, 0, 0, KEY_MONITOR, 0}},
      {"H/L frees a locked PRESS AND HOLD", {0, KEY_CALL, 0, 0, kLck, 0}, 1, KEY_HL, {0, KEY_HL, 0, 0, 0, 0}},
      {"EMERGENCY keeps SCRAMBLER", {0, 0, 0, 0, 0, kScr}, 2, KEY_EMERGENCY, {0, 0, KEY_EMERGENCY, 0, 0, kScr}},
      {"SCRAMBLER frees a locked MOMENTARY", {kLck, 0, 0, KEY_MONITOR, 0, 0}, 3, kScr, {0, 0, 0, kScr, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SideKeySlots slots = c.before;
    assign_side_key_function(slots, c.slot, c.code);
    EXPECT_EQ(slots, c.after);
  }
}

// Stepping walks a ring and leaves out functions held by other slots. To the right, MOMENTARY runs
// OFF, CALL, EMERGENCY, H/L, SCAN and PRESS AND HOLD runs OFF, MONITOR, SCRAMBLER, then round
// again.
TEST(SideKeyPage, ChoicesSkipUsedFunctions) {
  const SideKeySlots fresh = {kLck, KEY_CALL, KEY_OFF, KEY_MONITOR, kLck, KEY_OFF};
  struct Case {
    const char* what;
    std::size_t slot;
    bool right;
    std::vector<std::uint8_t> steps;
  };
  const Case cases[] = {
      {"key 3 MOMENTARY Right skips CALL", 2, true, {KEY_EMERGENCY, KEY_HL, KEY_SCAN, KEY_OFF, KEY_EMERGENCY}},
      {"key 3 MOMENTARY Left", 2, false, {KEY_SCAN, KEY_HL, KEY_EMERGENCY, KEY_OFF}},
      {"key 2 MOMENTARY offers its own CALL", 1, true, {KEY_EMERGENCY, KEY_HL, KEY_SCAN, KEY_OFF, KEY_CALL}},
      {"key 3 PRESS AND HOLD Right skips MONITOR", 5, true, {kScr, KEY_OFF, kScr}},
      {"key 1 PRESS AND HOLD Left", 3, false, {KEY_OFF, kScr, KEY_MONITOR}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::uint8_t code = fresh[c.slot];
    for (std::uint8_t expected : c.steps) {
      // Only code moves on while the slots stay as they were. That is why key 2 gets back to its
      // own CALL after five steps, while key 3 is not offered it.
      code = step_side_key_function(fresh, c.slot, code, c.right);
      EXPECT_EQ(code, expected);
    }
  }
}

// Enter on a locked slot brings a message instead of the editor, and the Enter after it only
// dismisses that message. Waits 1 and 5 therefore show the two texts.
TEST(SideKeyPage, LockedSlotsRefuseEnter) {
  PageFixture f;
  f.console.press({raw::kEnter, raw::kEnter});                          // key 1 MOMENTARY
  f.console.press({raw::kDown, raw::kRight, raw::kEnter, raw::kEnter});  // key 2 PRESS AND HOLD
  run(f);
  EXPECT_EQ(f.text_at_wait(1, 2, 22, 78),
            "KEY ASSIGNMENT IS INHIBITED BY 'PRESS AND HOLD'!! Press any key to continue...");
  EXPECT_EQ(f.text_at_wait(5, 2, 22, 74),
            "KEY ASSIGNMENT IS INHIBITED BY 'MOMENTARY'!! Press any key to continue ...");
  // One tone for each of the two refusals, and the editor's prompt must never have appeared.
  EXPECT_EQ(f.console.tones().size(), 2u);
  EXPECT_FALSE(f.was_shown("Input Key Function"));
}

// Left turns MONITOR into OFF and Enter at wait 3 accepts it, which lifts the lock on key 1
// MOMENTARY. Enter at wait 5 can then open that slot without a message.
TEST(SideKeyPage, PressAndHoldOffUnlocksMomentary) {
  PageFixture f;
  f.console.press({raw::kRight, raw::kEnter, raw::kLeft, raw::kEnter});              // waits 0..3
  f.console.press({raw::kLeft, raw::kEnter, raw::kRight, raw::kRight, raw::kEnter});  // waits 4..8
  run(f);
  EXPECT_EQ(f.text_at_wait(4, 65, 6, 9), "OFF      ");
  EXPECT_EQ(f.text_at_wait(6, 2, 23, 18), "Input Key Function");
  EXPECT_EQ(f.text_at_wait(7, 10, 24, 9), "EMERGENCY");  // CALL is key 2's
  EXPECT_EQ(f.text_at_wait(8, 10, 24, 9), "H/L      ");
  EXPECT_EQ(f.text(32, 6, 9), "H/L      ");
  EXPECT_FALSE(f.was_shown("INHIBITED"));
}

// SCRAMBLER can be chosen although VOICE SCRAMBLER is off; the refusal comes at Enter. One key
// dismisses the message and the refused choice is still in the editor, so Esc is needed to leave,
// and the slot keeps OFF.
TEST(SideKeyPage, ARefusalKeepsTheEditorOpen) {
  PageFixture f;
  f.console.press({raw::kDown, raw::kDown, raw::kRight, raw::kEnter});  // key 3 PRESS AND HOLD
  f.console.press({raw::kRight, raw::kEnter, raw::kEnter, raw::kEsc});   // SCRAMBLER, refused
  run(f);
  EXPECT_EQ(f.text_at_wait(5, 10, 24, 9), "SCRAMBLER");  // MONITOR is key 1's
  EXPECT_EQ(f.text_at_wait(6, 2, 22, 52), "SET VOICE SCRAMBLER !! Press any key to continue ...");
  EXPECT_EQ(f.text_at_wait(7, 10, 24, 9), "SCRAMBLER");
  EXPECT_EQ(f.text_at_wait(7, 2, 23, 18), "Input Key Function");
  EXPECT_EQ(f.text(65, 15, 9), "OFF      ");
  // Message, prompt and input rows must be blank once the editor is closed.
  for (int r = 22; r <= 24; ++r) EXPECT_EQ(f.text(2, r, 79), std::string(79, ' '));
}

TEST(SideKeyPage, EscAndPageUpStoreTheWorkingForm) {
  for (auto [k, result] : {std::pair{raw::kEsc, PAGE_EXIT}, {raw::kPageUp, PAGE_BACK}}) {
    SCOPED_TRACE(result == PAGE_EXIT ? "Esc" : "Page Up");
    PageFixture f;
    // Without these two settings SCRAMBLER and EMERGENCY would be refused, and the rest of the
    // script would reach the page in the wrong state.
    f.data.common.voice_scrambler = 1;
    f.data.group.channels[2].emergency_channel = 1;
    // Key 3: MOMENTARY EMERGENCY, PRESS AND HOLD SCRAMBLER.
    f.console.press({raw::kDown, raw::kDown, raw::kEnter, raw::kRight, raw::kEnter});
    // Page Down before the leaving key must not end the page: the result is still the one that
    // belongs to k.
    f.console.press({raw::kRight, raw::kEnter, raw::kRight, raw::kEnter, raw::kPageDown, k});
    EXPECT_EQ(run(f), result);
    EXPECT_EQ(f.data.side_keys.key_function, (std::array<std::uint8_t, 3>{KEY_MONITOR, KEY_CALL, KEY_EMERGENCY}));
    EXPECT_EQ(f.data.side_keys.scrambler_key, 3);
  }
}

// Every assignment the editor accepts comes back unchanged after storing and loading.
TEST(SideKeyPage, StoreAndLoadAreInverseForAcceptedAssignments) {
  // A fixed seed, with plain remainders instead of a distribution, gives the same sequence with
  // any standard library, so a failure can be repeated from the program and attempt in its trace.
  std::mt19937 random(570);
  int accepted = 0;
  for (int program = 0; program < 40; ++program) {
    ProgramData data = testing::new_program();
    // The remainders mix the settings so that a function is refused in some programs and accepted
    // in others. Program 5, for example, has the voice scrambler on, an emergency channel, scan
    // type 2 and one memory channel.
    data.common.voice_scrambler = program % 4 != 0;
    if (program % 3 != 0) data.group.channels[5].emergency_channel = 1;
    data.scan.scan_type = static_cast<std::uint8_t>(program % 3);
    for (std::size_t i = 0; i < static_cast<std::size_t>(program % 4); ++i) data.group.channels[i].memory_channel = 1;
    SideKeySlots slots = load_side_key_slots(data.side_keys);
    for (int attempt = 0; attempt < 200; ++attempt) {
      const std::size_t slot = random() % kSideKeySlots;
      // The page does not open a locked slot, so nothing may be tried there.
      if (slots[slot] == kSlotLocked) continue;
      std::uint8_t code = slots[slot];
      // Zero to four steps in random directions. They can end where they began, and the next line
      // drops that case.
      for (unsigned steps = random() % 5; steps > 0; --steps) code = step_side_key_function(slots, slot, code, random() % 2);
      if (code == slots[slot] || side_key_refusal(data, slots, slot, code).message != 0) continue;
      assign_side_key_function(slots, slot, code);
      ++accepted;
      SCOPED_TRACE(::testing::Message() << "program " << program << " attempt " << attempt);
      SideKeyData stored{};
      store_side_key_slots(slots, stored);
      // Equality covers the locks too. They are not stored, so load has to rebuild them from the
      // functions alone.
      ASSERT_EQ(load_side_key_slots(stored), slots);
      // OFF and the lock may stand in several slots, so only the codes from KEY_MONITOR up to
      // SCRAMBLER are counted.
      for (std::uint8_t function = KEY_MONITOR; function <= kSlotScrambler; ++function) {
        ASSERT_LE(std::count(slots.begin(), slots.end(), function), 1);
      }
    }
  }
  // Keeps the test from passing without checking much: of at most 40 * 200 = 8000 attempts, more
  // than 500 must get as far as the assertions.
  EXPECT_GT(accepted, 500);
}

}  // namespace
}  // namespace kv570
