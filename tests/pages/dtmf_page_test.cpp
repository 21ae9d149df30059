/*
 * Runs page 2/7 on scripted keys and compares the screen and the stored bytes afterwards. Data and
 * keys have to be set before run, which ends when the script is empty or the page is left. Down
 * alone reaches all ten items, so n Downs from the start stand on item n + 1. Waits are counted
 * from 0, so a step is found by the number of keys before it.
 */
#include "pages/dtmf_page.h"

#include <gtest/gtest.h>

#include <string>

#include "support/program_fixture.h"

namespace kv570 {
namespace {

using testing::PageFixture;
namespace raw = testing::raw;

const std::vector<PageEntry> kDtmfOnly = {{2, make_dtmf_page}};

// Runs page 2/7 until the key script ends; returns what the page returned, or -1.
int run(PageFixture& f) {
  PageContext context{f.screen, f.data};
  try {
    return run_page_chain(context, kDtmfOnly, 0);
  } catch (const MemoryConsole::KeyScriptExhausted&) {
    return -1;
  }
}

void press_down(PageFixture& f, int times) {
  for (int i = 0; i < times; ++i) f.console.press(raw::kDown);
}

// Takes the slot's 33 bytes whole, NULs included, so a comparison also covers the filling and the
// last byte.
std::string slot_text(const IdMemory& slot) { return std::string(slot.begin(), slot.end()); }

TEST(DtmfPage, NewProgramDrawing) {
  PageFixture f;
  run(f);
  EXPECT_EQ(f.text(50, 1, 31), "EDIT COMMON/CHANNEL DATA (2/7) ");
  EXPECT_EQ(f.text(1, 2, 29), "  Remaining Selcall Menus : 7");
  EXPECT_EQ(f.text(39, 2, 23), "Remaining Channels : 16");
  EXPECT_EQ(f.row(4), "< DTMF DATA >                       < EMERGENCY >                               ");
  EXPECT_EQ(f.row(5), "  DTMF SPEED(msec)    :   80/ 80       EMERGENCY BEEP            :    ON        ");
  EXPECT_EQ(f.row(6), "  DTMF 1st TONE DELAY :  500           EMERGENCY SW TIMER(sec)   :    2         ");
  EXPECT_EQ(f.row(7), "  DTMF HOLD TIME(msec):  2000                                                   ");
  EXPECT_EQ(f.row(10), "< END OF TX TONE >                                                              ");
  EXPECT_EQ(f.row(11), "  TX TONE ENABLE      :  OFF                                                    ");
  EXPECT_EQ(f.row(14), "< ID MEMORY >                                                                   ");
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(f.row(14 + n), "  ID MEMORY " + std::to_string(n) + "         :" + std::string(57, ' '));
  }
  EXPECT_EQ(f.row(25), " Esc = Back To Main Menu  , Page Down = Next Page  ,  Page Up = Previous Page   ");
  for (auto [column, row] : {std::pair{1, 4}, {37, 4}, {1, 10}, {1, 14}}) {
    EXPECT_EQ(f.attr(column, row), kHeadingAttribute) << column << "," << row;
  }
  // Only the label of item 1 is highlighted.
  EXPECT_EQ(f.attr(3, 5), 0x1F);
  EXPECT_EQ(f.attr(23, 5), 0x1F);
  EXPECT_EQ(f.attr(27, 5), 0x07);
}

// The speed is stored as a choice number, so 8 shows as 600/600, and timer 0 shows as OFF. The
// code 12E4F ends at the first NUL, while 32 digits fill the slot up to its last byte, which stays
// NUL.
TEST(DtmfPage, ValuesOfLoadedData) {
  PageFixture f;
  f.data.dtmf.dtmf_speed = 8;
  f.data.dtmf.emergency_sw_timer = 0;
  f.data.dtmf.tx_tone_enable = 1;
  std::string code = "12E4F";
  std::copy(code.begin(), code.end(), f.data.dtmf.id_memory_2.begin());
  std::fill(f.data.dtmf.id_memory_3.begin(), f.data.dtmf.id_memory_3.end() - 1, '9');  // 32 digits
  run(f);
  EXPECT_EQ(f.text(26, 5, 7), "600/600");
  EXPECT_EQ(f.text(71, 6, 4), "OFF ");
  EXPECT_EQ(f.text(26, 11, 3), "ON ");
  EXPECT_EQ(f.text(26, 16, 6), "12E4F ");
  EXPECT_EQ(f.text(26, 17, 33), std::string(32, '9') + " ");
}

// Right goes from 1 to 9 and from items further down the left side to 10; Left brings 9 back to 1
// and 10 to 2. One page serves all cases, as the starting item is passed to on_key and the data
// does not change.
TEST(DtmfPage, CursorMovementTable) {
  struct Case {
    int from;
    KeyCode key;
    int to;
  };
  const Case cases[] = {
      {1, key::kUp, 1},    {1, key::kDown, 2},   {4, key::kDown, 5},  {8, key::kDown, 9},   {9, key::kUp, 8},
      {10, key::kDown, 10}, {1, key::kRight, 9}, {2, key::kRight, 10}, {3, key::kRight, 10}, {7, key::kRight, 10},
      {8, key::kRight, 10}, {9, key::kRight, 9}, {10, key::kRight, 10}, {9, key::kLeft, 1},  {10, key::kLeft, 2},
      {1, key::kLeft, 1},  {5, key::kLeft, 5},
  };
  PageFixture f;
  PageContext context{f.screen, f.data};
  auto page = make_dtmf_page(context);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "from " << c.from << " key " << std::hex << c.key);
    EXPECT_EQ(page->on_key(c.from, c.key), c.to);
  }
}

// The speed starts at 80/80, two places above the first choice, so the third Left wraps to
// 600/600. The timer's ring has OFF between 5 and 1. The beep has two choices and does not wrap: a
// second Left stays at OFF.
TEST(DtmfPage, ChoiceEditorsWrapAround) {
  struct Case {
    const char* what;
    int downs;                         // from item 1 to the item
    std::vector<std::uint16_t> steps;  // Left / Right in the editor
    std::vector<std::string> shown;    // entry line after each step
  };
  const Case cases[] = {
      {"DTMF SPEED Left from the first", 0, {raw::kLeft, raw::kLeft, raw::kLeft, raw::kRight},
       {" 80/ 80", " 80/ 40", " 50/ 50", "600/600", " 50/ 50"}},
      {"HOLD TIME Right from 2500", 2, {raw::kRight, raw::kLeft, raw::kLeft}, {"2000", "2050", "2000", "1950"}},
      {"1st TONE DELAY Left from 0", 1, {raw::kLeft, raw::kLeft, raw::kRight, raw::kRight, raw::kRight, raw::kRight},
       {"500 ", "450 ", "400 ", "450 ", "500 ", "550 ", "600 "}},
      {"SW TIMER Right", 9, {raw::kRight, raw::kRight, raw::kRight, raw::kRight, raw::kRight, raw::kRight},
       {"2  ", "3  ", "4  ", "5  ", "OFF", "1  ", "2  "}},
      {"SW TIMER Left", 9, {raw::kLeft, raw::kLeft, raw::kLeft}, {"2  ", "1  ", "OFF", "5  "}},
      {"EMERGENCY BEEP two choices", 8, {raw::kLeft, raw::kLeft, raw::kRight, raw::kRight},
       {"ON ", "OFF", "OFF", "ON ", "ON "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageFixture f;
    press_down(f, c.downs);
    f.console.press(raw::kEnter);
    for (auto k : c.steps) f.console.press(k);
    run(f);
    // The Downs and Enter use waits 0 to downs, so the editor first waits at downs + 1: wait 3 for
    // HOLD TIME with its two Downs. That wait shows the value before the first step, so shown has
    // one entry more than steps.
    const std::size_t first = static_cast<std::size_t>(c.downs) + 1;
    for (std::size_t i = 0; i < c.shown.size(); ++i) {
      EXPECT_EQ(f.text_at_wait(first + i, 10, 24, static_cast<int>(c.shown[i].size())), c.shown[i]) << "step " << i;
    }
  }
}

// Stored 50 is the last choice, so one Right wraps to 0, which is shown as a number and not as
// OFF.
TEST(DtmfPage, HoldTimeWrapsTo0AndIsStored) {
  PageFixture f;
  f.data.dtmf.dtmf_hold_time = 50;
  press_down(f, 2);
  f.console.press({raw::kEnter, raw::kRight, raw::kEnter});
  run(f);
  EXPECT_EQ(f.data.dtmf.dtmf_hold_time, 0);
  EXPECT_EQ(f.text(26, 7, 5), "0    ");
}

// Three Rights go from 2 to 5 seconds, stored as 5000 / 20 = 250.
TEST(DtmfPage, SwTimerStoresTwentyMsecUnits) {
  PageFixture f;
  press_down(f, 9);
  f.console.press({raw::kEnter, raw::kRight, raw::kRight, raw::kRight, raw::kEnter});
  run(f);
  EXPECT_EQ(f.data.dtmf.emergency_sw_timer, 250);
  EXPECT_EQ(f.text(71, 6, 4), "5   ");
}

// The value lies between two choices and shows as whole seconds, 0. One second is 50 units, so a
// plain step down would give 37 - 50 = -13; Left has to stop at OFF, and the next Left wraps to 5.
TEST(DtmfPage, SwTimerOffTheGridStepsSafely) {
  PageFixture f;
  f.data.dtmf.emergency_sw_timer = 37;  // 0.74 s, only from loaded data
  press_down(f, 9);
  f.console.press({raw::kEnter, raw::kLeft, raw::kLeft});
  run(f);
  EXPECT_EQ(f.text_at_wait(10, 10, 24, 3), "0  ");
  EXPECT_EQ(f.text_at_wait(11, 10, 24, 3), "OFF");
  EXPECT_EQ(f.text_at_wait(12, 10, 24, 3), "5  ");
}

TEST(DtmfPage, IdMemoryEntries) {
  struct Case {
    const char* what;
    std::string typed;   // then Enter
    std::string stored;  // the code; the slot holds it, a NUL and "B" up to byte 32
    bool input_error;
  };
  const Case cases[] = {
      {"32 digits are stored whole", "0123456789AEF0123456789AEF012345", "0123456789AEF0123456789AEF012345", false},
      {"a blank ends the code", "12 34", "12", false},
      {"small letters become capitals", "1e2f", "1E2F", false},
      {"an empty entry", "", "", false},
      {"A is allowed after the first digit", "1A", "1A", false},
      {"other characters are refused", "12X", "12", true},
      {"B is not a DTMF digit", "1B", "1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageFixture f;
    press_down(f, 4);
    f.console.press(raw::kEnter);
    f.console.type(c.typed);
    // The 32nd character ends the entry by itself, so a full code gets no Enter.
    if (c.typed.size() < 32) f.console.press(raw::kEnter);
    if (c.input_error) {
      // Dismiss the message; the editor opens again with the text as typed: blank its tail.
      f.console.press(raw::kEnter);
      for (std::size_t i = 0; i < c.stored.size(); ++i) f.console.press(raw::kRight);
      f.console.press({raw::kDelete, raw::kEnter});
    }
    run(f);
    EXPECT_EQ(f.was_shown("INPUT ERROR !! Press any key to continue ..."), c.input_error);
    std::string expected = c.stored;
    // For 12 this gives two digits, a NUL and 29 letters B, which is 32 bytes; the NUL added below
    // makes 33. A code of 32 digits leaves no room for filling.
    if (expected.size() < 32) expected += '\0' + std::string(31 - c.stored.size(), 'B');
    expected += '\0';
    EXPECT_EQ(slot_text(f.data.dtmf.id_memory_1), expected);
    EXPECT_EQ(f.text(26, 15, 33), c.stored + std::string(33 - c.stored.size(), ' '));
    EXPECT_EQ(f.text(2, 23, 30), std::string(30, ' '));
  }
}

// A code starting with A is refused without message or tone, and the editor opens again. Esc then
// writes nothing, so the slot lacks even the B filling.
TEST(DtmfPage, IdMemoryStartingWithAReopensSilently) {
  PageFixture f;
  press_down(f, 5);
  f.console.press(raw::kEnter);
  f.console.type("A123");
  f.console.press(raw::kEnter);
  f.console.press(raw::kEsc);
  run(f);
  // The editor waits again (for the Esc), showing the text as typed.
  const std::size_t reopened = f.key_waits() - 2;
  // The 12 keys make 13 waits, as the last one finds the script empty; the wait for Esc is number
  // 11, two below the count.
  EXPECT_EQ(f.text_at_wait(reopened, 10, 24, 5), "A123 ");
  EXPECT_EQ(f.text_at_wait(reopened, 2, 23, 11), "Input ID ME");
  EXPECT_FALSE(f.was_shown("INPUT ERROR"));
  EXPECT_TRUE(f.console.tones().empty());
  EXPECT_EQ(slot_text(f.data.dtmf.id_memory_2), std::string(33, '\0'));
}

// Both keys drop the typed 99. F1 still writes the slot: the text 1E is the same, but B filling
// replaces zeros behind it. Esc leaves the bytes as they were.
TEST(DtmfPage, IdMemoryEscAndF1) {
  for (bool f1 : {false, true}) {
    SCOPED_TRACE(f1 ? "F1 stores the text unchanged" : "Esc keeps the slot");
    PageFixture f;
    const std::string code = "1E";
    std::copy(code.begin(), code.end(), f.data.dtmf.id_memory_4.begin());
    press_down(f, 7);
    f.console.press(raw::kEnter);
    f.console.type("99");
    f.console.press(f1 ? raw::kF1 : raw::kEsc);
    run(f);
    const std::string expected = f1 ? "1E" + std::string(1, '\0') + std::string(29, 'B') + std::string(1, '\0')
                                    : "1E" + std::string(31, '\0');
    EXPECT_EQ(slot_text(f.data.dtmf.id_memory_4), expected);
    EXPECT_EQ(f.text(26, 18, 3), "1E ");
    for (int r = 22; r <= 24; ++r) EXPECT_EQ(f.text(2, r, 79), std::string(79, ' '));
  }
}

// Page Up leaves this page with PAGE_BACK, unlike page 1/7, even though the list holds no page
// before it.
TEST(DtmfPage, EscAndPageUpLeaveThePage) {
  for (auto [k, result] : {std::pair{raw::kEsc, PAGE_EXIT}, {raw::kPageUp, PAGE_BACK}}) {
    PageFixture f;
    f.console.press(k);
    EXPECT_EQ(run(f), result);
  }
}

}  // namespace
}  // namespace kv570
