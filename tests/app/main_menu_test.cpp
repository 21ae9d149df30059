/*
 * Drives the main menu with scripted key presses and checks the resulting screen, cursor and
 * operations run. The menu loop ends by itself only on a confirmed quit, so the other tests let
 * the script run dry and expect KeyScriptExhausted; the screen then stands as it was at that key
 * wait. Each test calls draw_main_screen before run_main_menu, and the selection starts on item 2,
 * which the key counts rely on.
 */
#include "app/main_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/screen_fixture.h"

namespace kv570 {
namespace {

using testing::ScreenFixture;
namespace raw = testing::raw;

// Each text is padded to 39 characters, the width of the highlight bar; with 23 blanks before and
// 18 after, a row makes 80.
const char* const kItems[9] = {
    "INITIAL SETUP (MUST BE PERFORMED FIRST)", "PROGRAM RADIO                          ",
    "READ RADIO                             ", "LOAD PROGRAM FROM DISK                 ",
    "SAVE PROGRAM TO DISK                   ", "EDIT COMMON/CHANNEL DATA               ",
    "ERASE PROGRAM                          ", "RADIO CONFIGURATION                    ",
    "QUIT                                   ",
};

// The text is 58 characters long, so 22 blanks fill the row. 0xB3 is the vertical line of code
// page 437.
const std::string kTitleRow = std::string("Rel 1.0     \xB3      KV570 ZRT                \xB3    MAIN MENU") +
                              std::string(22, ' ');

// The screen as the key loop leaves it with `selected` highlighted.
void expect_main_screen(const ScreenFixture& f, int selected, std::uint8_t normal, std::uint8_t highlight,
                        std::uint8_t title) {
  EXPECT_EQ(f.row(1), kTitleRow);
  // ASSERT stops at the first wrong column instead of reporting up to 80 of them. It leaves only
  // this helper, not the calling test.
  for (int c = 1; c <= 80; ++c) ASSERT_EQ(f.attr(c, 1), title) << "column " << c;
  EXPECT_EQ(f.row(2), std::string(80, ' '));
  for (int item = 1; item <= 9; ++item) {
    // Items stand on every other row, item 1 on row 3 and item 9 on row 19, with a blank row below
    // each.
    const int row = 2 * item + 1;
    EXPECT_EQ(f.row(row), std::string(23, ' ') + kItems[item - 1] + std::string(18, ' ')) << "item " << item;
    EXPECT_EQ(f.row(row + 1), std::string(80, ' '));
    const std::uint8_t expected = item == selected ? highlight : normal;
    for (int c = 24; c < 24 + 39; ++c) ASSERT_EQ(f.attr(c, row), expected) << "item " << item << " column " << c;
    // The column left of the bar keeps 0x07 in colour and monochrome alike, so the bar must start
    // exactly at column 24.
    EXPECT_EQ(f.attr(23, row), 0x07);
  }
  EXPECT_EQ(f.row(21), "    USE CURSOR KEYS TO MOVE AROUND SCREEN / SELECT OPTIONS WITH ENTER KEY       ");
  EXPECT_EQ(f.attr(5, 21), normal);
  for (int r = 22; r <= 25; ++r) EXPECT_EQ(f.row(r), std::string(80, ' '));
}

TEST(MainMenu, ScreenInColourAndMonochrome) {
  for (bool mono : {false, true}) {
    SCOPED_TRACE(mono ? "monochrome" : "colour");
    ScreenFixture f(mono);
    draw_main_screen(f.screen);
    // One turn of the loop draws the selection; stop it at its first key wait.
    EXPECT_THROW(run_main_menu(f.screen, {}), MemoryConsole::KeyScriptExhausted);
    if (mono) {
      expect_main_screen(f, 2, 0x0F, 0x70, 0x70);
    } else {
      expect_main_screen(f, 2, 0x07, 0x1F, 0x30);
    }
  }
}

// From item 2, seven Downs reach item 9 and an eighth stays there; a second Up likewise stays on
// item 1. In the last case only Down counts, and the other two keys leave the selection on 3.
TEST(MainMenu, SelectionStopsAtTheEnds) {
  struct Case {
    std::vector<std::uint16_t> keys;
    int selected;
  };
  const Case cases[] = {
      {{raw::kUp}, 1},
      {{raw::kUp, raw::kUp}, 1},
      {{raw::kDown, raw::kDown, raw::kDown, raw::kDown, raw::kDown, raw::kDown, raw::kDown}, 9},
      {{raw::kDown, raw::kDown, raw::kDown, raw::kDown, raw::kDown, raw::kDown, raw::kDown, raw::kDown}, 9},
      {{raw::kDown, 0x1E61, raw::kLeft}, 3},
  };
  for (const auto& c : cases) {
    ScreenFixture f;
    for (auto k : c.keys) f.console.press(k);
    draw_main_screen(f.screen);
    EXPECT_THROW(run_main_menu(f.screen, {}), MemoryConsole::KeyScriptExhausted);
    expect_main_screen(f, c.selected, 0x07, 0x1F, 0x30);
  }
}

// Esc and the QUIT item lead to the same question. The low byte of a key code is its character, so
// 0x1579 is a lower-case y. Here run_main_menu must return normally, since running out of keys
// would throw and fail the test.
TEST(MainMenu, QuitAsksAgainAfterAnInvalidAnswer) {
  ScreenFixture f;
  f.console.press(raw::kEsc);
  f.console.press(0x2D78);       // x: INPUT ERROR
  f.console.press(raw::kEnter);  // dismisses the message
  f.console.press(0x316E);       // N: back to the menu
  f.console.press({raw::kDown, raw::kDown, raw::kDown, raw::kDown, raw::kDown, raw::kDown, raw::kDown});
  f.console.press(raw::kEnter);  // QUIT
  f.console.press(0x1579);
  draw_main_screen(f.screen);
  run_main_menu(f.screen, {});
  EXPECT_TRUE(f.was_shown("INPUT ERROR !! Press any key to continue ..."));
  EXPECT_EQ(f.console.keys_left(), 0u);
  // Confirmed: cleared screen, block cursor.
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(f.row(r), std::string(80, ' '));
  EXPECT_EQ(f.console.cursor_shape(), Console::CursorShape::Block);
}

// Selection carries over from one operation to the next, so the Downs add up: 2, 4, 5, 8. F5 runs
// its operation without moving the selection, which is why item 8 is still highlighted at the end.
TEST(MainMenu, EnterRunsTheItemsOperationAndRedraws) {
  std::vector<std::string> ran;
  // The other actions stay empty, so Enter on item 5 also shows that an unset operation is not
  // called.
  MenuActions actions;
  actions.program_radio = [&] { ran.push_back("program"); };
  actions.load_program = [&] { ran.push_back("load"); };
  actions.radio_configuration = [&] { ran.push_back("configuration"); };
  actions.group_information = [&] { ran.push_back("group"); };
  ScreenFixture f;
  f.console.press(raw::kEnter);                          // item 2
  f.console.press({raw::kDown, raw::kDown, raw::kEnter});  // item 4
  f.console.press({raw::kDown, raw::kEnter});            // item 5: no operation yet, nothing happens
  f.console.press({raw::kDown, raw::kDown, raw::kDown, raw::kEnter});  // item 8
  f.console.press(raw::kF5);
  draw_main_screen(f.screen);
  EXPECT_THROW(run_main_menu(f.screen, actions), MemoryConsole::KeyScriptExhausted);
  EXPECT_EQ(ran, (std::vector<std::string>{"program", "load", "configuration", "group"}));
  expect_main_screen(f, 8, 0x07, 0x1F, 0x30);
}

TEST(MainMenu, InitialSetupRunsOnlyAfterTheWarningIsConfirmed) {
  int runs = 0;
  MenuActions actions;
  actions.initial_setup = [&] { ++runs; };
  ScreenFixture f;
  f.console.press({raw::kUp, raw::kEnter, 0x316E});          // N
  f.console.press({raw::kEnter, raw::kEsc});                 // Esc
  // The second Enter is the invalid answer and the third dismisses the message; the question then
  // returns for the Y below.
  f.console.press({raw::kEnter, raw::kEnter, raw::kEnter});  // invalid, message, then...
  f.console.press(0x1579);                                   // Y
  draw_main_screen(f.screen);
  EXPECT_THROW(run_main_menu(f.screen, actions), MemoryConsole::KeyScriptExhausted);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(f.was_shown(" *** WARNING *** Do you want to proceed ?"));
}

// No actions are passed, so the menu itself must handle F1. Afterwards the cursor is hidden again
// and item 3 is still selected.
TEST(MainMenu, F1RunsTheShellAndBringsTheScreenBack) {
  ScreenFixture f;
  f.console.press({raw::kDown, raw::kF1});
  draw_main_screen(f.screen);
  EXPECT_THROW(run_main_menu(f.screen, {}), MemoryConsole::KeyScriptExhausted);
  EXPECT_EQ(f.console.shell_runs(), 1);
  EXPECT_EQ(f.console.cursor_shape(), Console::CursorShape::Hidden);
  expect_main_screen(f, 3, 0x07, 0x1F, 0x30);
}

}  // namespace
}  // namespace kv570
