// The capture parser of the terminal driver, on capture-pane -e output.

#include <gtest/gtest.h>

#include "e2e/tmux_driver.h"

namespace kv570::e2e {
namespace {

// Feeds parse_capture hand-written capture-pane bytes and checks the resulting grid through row()
// and look(), with no terminal started. The first test follows looks across row ends and into
// cells the input does not mention; the second runs a table of one-row inputs, comparing the
// leading text and the look of the first cell.
TEST(ParseCapture, LooksCarryOverRowsAndUnwrittenCellsAreTheTerminalsOwn) {
  const TerminalCapture capture = parse_capture("\x1b[30m\x1b[46mAB\n\x1b[1;37;44mC\nD\x1b[0mE\n", 4, 4);
  ASSERT_EQ(capture.rows.size(), 4u);
  EXPECT_EQ(capture.row(1), "AB  ");
  EXPECT_EQ(capture.look(1, 1), (CellLook{0, 6}));
  EXPECT_EQ(capture.look(2, 1), (CellLook{0, 6}));
  EXPECT_EQ(capture.look(3, 1), CellLook{}) << "not written by the program";
  EXPECT_EQ(capture.look(1, 2), (CellLook{7, 4, true}));
  EXPECT_EQ(capture.look(1, 3), (CellLook{7, 4, true})) << "tmux does not repeat the look on the next row";
  // The reset stands between D and E: D keeps the carried 7 on 4 in bold, E falls back to the
  // defaults.
  EXPECT_EQ(capture.look(2, 3), CellLook{});
  EXPECT_EQ(capture.row(4), "    ") << "rows tmux left out";
}

TEST(ParseCapture, ColoursAttributesLineDrawingAndUtf8) {
  struct Case {
    const char* what;
    const char* escaped;
    std::string text;
    CellLook first;
  };
  const Case cases[] = {
      {"256-colour form", "\x1b[38;5;15m\x1b[48;5;4mZ", "Z", {15, 4}},
      {"bright forms", "\x1b[97;104mZ", "Z", {15, 12}},
      {"blink and reverse", "\x1b[5;7mQ\x1b[27mR", "QR", {.blink = true, .reverse = true}},
      {"default colours", "\x1b[31;42m\x1b[39;49mQ", "Q", {}},
      {"line-drawing set", "\x0ex\x0fx\x0elqk\x0f", "\u2502x\u250C\u2500\u2510", {}},
      {"UTF-8 cells", "\xE2\x94\x82" "A", "\u2502A", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TerminalCapture capture = parse_capture(c.escaped, 5, 1);
    // The row is padded to five cells, so QR comes back with three blanks after it.
    EXPECT_TRUE(capture.row(1).starts_with(c.text)) << capture.row(1);
    EXPECT_EQ(capture.looks[0].size(), 5u);
    EXPECT_EQ(capture.look(1, 1), c.first) << describe(capture.look(1, 1));
  }
}

}  // namespace
}  // namespace kv570::e2e
