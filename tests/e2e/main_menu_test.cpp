// The main menu of the real program in a real terminal.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e/tmux_driver.h"

namespace kv570::e2e {
namespace {

// Screen columns and rows count from 1 here, as in the capture calls. The bar runs from column 24
// to 24 + 39 - 1 = 62.
constexpr int kBarFirstColumn = 24;
constexpr int kBarLastColumn = 62;  // the item texts are 39 cells wide

std::size_t cell_count(const std::string& utf8) {
  std::size_t cells = 0;
  for (unsigned char c : utf8) cells += (c & 0xC0) != 0x80;
  return cells;
}

// An 80-cell row holding `text` from `column`.
std::string row_with(int column, const std::string& text) {
  // Column 24 gives 23 spaces in front; a 39-cell item then gets 80 - 23 - 39 = 18 behind. The
  // text must end by column 80, since the unsigned subtraction would wrap to a huge count.
  const auto before = static_cast<std::size_t>(column - 1);
  return std::string(before, ' ') + text + std::string(80 - before - cell_count(text), ' ');
}

// The full expected text of the 25 rows, blank ones included, so stray characters anywhere on the
// screen are noticed. Index 0 is screen row 1.
std::vector<std::string> main_screen_rows() {
  std::vector<std::string> rows(25, std::string(80, ' '));
  rows[0] = row_with(1, "Rel 1.0     \u2502      KV570 ZRT                \u2502    MAIN MENU");
  const char* const items[] = {
      "INITIAL SETUP (MUST BE PERFORMED FIRST)", "PROGRAM RADIO", "READ RADIO", "LOAD PROGRAM FROM DISK",
      "SAVE PROGRAM TO DISK", "EDIT COMMON/CHANNEL DATA", "ERASE PROGRAM", "RADIO CONFIGURATION", "QUIT",
  };
  // Item n is at index 2n, which is screen row 2n + 1: the nine items stand on rows 3, 5, up to
  // 19, with an empty row between them.
  for (int item = 1; item <= 9; ++item) rows[static_cast<std::size_t>(2 * item)] = row_with(24, items[item - 1]);
  rows[20] = row_with(5, "USE CURSOR KEYS TO MOVE AROUND SCREEN / SELECT OPTIONS WITH ENTER KEY");
  return rows;
}

void expect_main_screen(const TerminalCapture& screen) {
  const std::vector<std::string> expected = main_screen_rows();
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(screen.row(row), expected[static_cast<std::size_t>(row - 1)]) << "row " << row << "\n" << screen.text();
  }
}

// The expected appearance of each kind of cell on one terminal; the texts are the same everywhere,
// only these differ.
struct Looks {
  CellLook title;
  CellLook bar;
  CellLook normal;
  CellLook blank;  // cells the cleared screen left alone (attribute 0x07)
};

// Looks at all nine item rows and not just the selected one, so a bar left behind on its old row
// fails as well. Both ends of the item text are sampled, and the cell after the bar must be
// untouched.
void expect_bar_on_row(const TerminalCapture& screen, int bar_row, const Looks& looks) {
  for (int row = 3; row <= 19; row += 2) {
    const CellLook& wanted = row == bar_row ? looks.bar : looks.normal;
    EXPECT_EQ(screen.look(kBarFirstColumn, row), wanted) << "row " << row << ": "
                                                         << describe(screen.look(kBarFirstColumn, row));
    EXPECT_EQ(screen.look(kBarLastColumn, row), wanted) << "row " << row;
  }
  EXPECT_EQ(screen.look(kBarLastColumn + 1, bar_row), looks.blank)
      << "the bar is 39 cells wide: " << describe(screen.look(kBarLastColumn + 1, bar_row));
}

// One terminal to run the menu in. The locale is passed as LC_ALL and the options go on the
// program's command line.
struct TerminalCase {
  const char* name;
  std::string terminal_type;
  std::string locale;
  std::vector<std::string> options;
  Looks looks;
  bool hides_cursor;
};

// Test names and failure messages show the case by its name.
void PrintTo(const TerminalCase& terminal_case, std::ostream* out) { *out << terminal_case.name; }

class MainMenuInTerminal : public ::testing::TestWithParam<TerminalCase> {};

// Runs one whole session per terminal: start, move the bar, ask to quit, confirm. The steps build
// on each other, so a key that cannot be delivered ends the test.
TEST_P(MainMenuInTerminal, ShowsTheMenuMovesTheBarAndQuits) {
  const TerminalCase& c = GetParam();
  std::vector<std::string> command = {kv570_path()};
  command.insert(command.end(), c.options.begin(), c.options.end());
  TmuxTerminal terminal(command, {.terminal_type = c.terminal_type, .environment = {"LC_ALL=" + c.locale}});
  ASSERT_EQ(terminal.error(), "");
  ASSERT_TRUE(terminal.wait_for_text("MAIN MENU")) << terminal.capture().text();
  ASSERT_TRUE(terminal.wait_until_still());

  TerminalCapture screen = terminal.capture();
  expect_main_screen(screen);
  EXPECT_EQ(screen.look(1, 1), c.looks.title) << describe(screen.look(1, 1));
  EXPECT_EQ(screen.look(80, 1), c.looks.title);
  // The bar starts on row 5, the second item, PROGRAM RADIO, and not on the first. Down then takes
  // it to row 7, and two Ups to row 3.
  expect_bar_on_row(screen, 5, c.looks);
  EXPECT_EQ(screen.cursor_visible, !c.hides_cursor);

  ASSERT_TRUE(terminal.press("Down"));
  expect_bar_on_row(terminal.capture(), 7, c.looks);
  ASSERT_TRUE(terminal.press("Up"));
  ASSERT_TRUE(terminal.press("Up"));
  expect_bar_on_row(terminal.capture(), 3, c.looks);

  // Escape does not quit at once: it asks for confirmation first, and the program ends only after
  // the y.
  ASSERT_TRUE(terminal.press("Escape"));
  screen = terminal.capture();
  EXPECT_EQ(screen.text_at(2, 23, 19), "Are You Sure (Y/N)?");
  // The answer is typed with a visible cursor on the entry line.
  EXPECT_TRUE(screen.cursor_visible);
  EXPECT_EQ(screen.cursor_column, 10);
  EXPECT_EQ(screen.cursor_row, 24);
  ASSERT_TRUE(terminal.send_key("y"));
  EXPECT_EQ(terminal.wait_for_exit(), 0);
  // tmux may show what the program wrote a moment after it has ended.
  EXPECT_TRUE(terminal.wait_for_text("End of Job")) << terminal.capture().text();
  // Captured again because the earlier screen still holds the question; by now the menu must be
  // gone.
  screen = terminal.capture();
  EXPECT_FALSE(screen.contains("MAIN MENU")) << screen.text();
}

// In the order title, bar, normal, blank. The bar is colour 7 on 4 with bold; with sixteen colours
// the same bright white is colour 15 and needs no bold.
const Looks kEightColourLooks{{0, 6}, {7, 4, true}, {7, 0}, {7, 0}};

// The lambda makes each case's name part of its test name, so the names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Terminals, MainMenuInTerminal,
    ::testing::Values(
        // 8 colours: the bright foreground of the bar is bold white.
        TerminalCase{"EightColours", "screen", "C.UTF-8", {}, kEightColourLooks, true},
        TerminalCase{"SixteenColours", "tmux-256color", "C.UTF-8", {}, {{0, 6}, {15, 4}, {7, 0}, {7, 0}}, true},
        TerminalCase{"Monochrome", "screen", "C.UTF-8", {"-M"}, {{0, 7}, {0, 7}, {7, 0, true}, {7, 0}}, true},
        // No colours at all: a background becomes reverse video, a bright
        // foreground bold. vt100 cannot hide its cursor.
        TerminalCase{"NoColours",
                     "vt100",
                     "C.UTF-8",
                     {},
                     {{.reverse = true}, {.bold = true, .reverse = true}, {}, {}},
                     false},
        // Not UTF-8: the title box bars come from the terminal's line-drawing set.
        TerminalCase{"AsciiLocale", "screen", "C", {}, kEightColourLooks, true}),
    [](const ::testing::TestParamInfo<TerminalCase>& terminal_case) { return std::string(terminal_case.param.name); });

TEST(MainMenu, F1RunsTheShellAndTheCompleteScreenComesBack) {
  TmuxTerminal terminal({kv570_path()}, {.environment = {"LC_ALL=C.UTF-8", "SHELL=/bin/sh", "ENV="}});
  ASSERT_EQ(terminal.error(), "");
  ASSERT_TRUE(terminal.wait_for_text("MAIN MENU"));
  ASSERT_TRUE(terminal.wait_until_still());
  // Moves the bar off its starting row, so that finding it on row 7 after the shell proves the
  // position was kept and the menu not started afresh.
  ASSERT_TRUE(terminal.press("Down"));

  ASSERT_TRUE(terminal.press("F1"));
  EXPECT_FALSE(terminal.capture().contains("MAIN MENU"));
  // The typed command does not contain 42, so that text can come only from the shell having run
  // it. The wait below also asks for 42 at column 1 of an otherwise blank row, which the echoed
  // command line cannot match.
  ASSERT_TRUE(terminal.send_text("echo $((6*7))"));
  ASSERT_TRUE(terminal.send_key("Enter"));
  ASSERT_TRUE(terminal.wait_for_text(row_with(1, "42"))) << terminal.capture().text();
  ASSERT_TRUE(terminal.send_text("exit"));
  ASSERT_TRUE(terminal.send_key("Enter"));

  ASSERT_TRUE(terminal.wait_for_text("MAIN MENU")) << terminal.capture().text();
  ASSERT_TRUE(terminal.wait_until_still());
  const TerminalCapture screen = terminal.capture();
  expect_main_screen(screen);
  expect_bar_on_row(screen, 7, kEightColourLooks);
  // The shell needs a visible cursor, so the menu has to hide it again on return.
  EXPECT_FALSE(screen.cursor_visible);

  // Still the program's keyboard: the bar moves, and quitting works.
  ASSERT_TRUE(terminal.press("Up"));
  expect_bar_on_row(terminal.capture(), 5, kEightColourLooks);
  ASSERT_TRUE(terminal.press("Escape"));
  ASSERT_TRUE(terminal.send_key("y"));
  EXPECT_EQ(terminal.wait_for_exit(), 0);
}

TEST(MainMenu, ScreenIsRepaintedWhenTheTerminalGrowsAgain) {
  TmuxTerminal terminal({kv570_path()});
  ASSERT_EQ(terminal.error(), "");
  ASSERT_TRUE(terminal.wait_for_text("MAIN MENU"));
  ASSERT_TRUE(terminal.wait_until_still());
  ASSERT_TRUE(terminal.press("Down"));

  // Smaller than the 80 by 25 screen both ways, so the right-hand columns and the bottom rows are
  // lost. Waiting for stillness before growing again keeps the two size changes apart.
  ASSERT_TRUE(terminal.resize(60, 20));
  ASSERT_TRUE(terminal.wait_until_still());
  ASSERT_TRUE(terminal.resize(80, 25));
  ASSERT_TRUE(terminal.wait_until_still());
  const TerminalCapture screen = terminal.capture();
  expect_main_screen(screen);
  // The colours have to come back along with the text, and the bar on the row it was moved to
  // before the resize.
  expect_bar_on_row(screen, 7, kEightColourLooks);

  // The bar goes on from row 7 to 9, which shows that the program still takes keys after both size
  // changes.
  ASSERT_TRUE(terminal.press("Down"));
  expect_bar_on_row(terminal.capture(), 9, kEightColourLooks);
}

}  // namespace
}  // namespace kv570::e2e
