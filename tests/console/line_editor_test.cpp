/*
 * Drives the general field editor in its two modes, chosen by the step argument: 0 edits text, and
 * a positive step makes + and - change a number. Each test queues keys on a scripted console, runs
 * the editor on row 24 from column 10, and checks the result code and the exact bytes stored.
 * Result and buffer are checked together, because a cancelled edit must leave the caller's text as
 * it was.
 */
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/screen_fixture.h"

namespace kv570 {
namespace {

using testing::ScreenFixture;
namespace raw = testing::raw;

struct EditRun {
  EditResult result;
  std::string buffer;
};

// Runs edit_field on the entry line with `start` as the field's contents.
EditRun run_edit(ScreenFixture& f, int step, const std::string& start, int length, bool capitals = true) {
  // The buffer has no room for a terminator, as the field length is the only limit. A short start
  // text leaves NULs behind it, and these come back in the result, so tests can tell an unused NUL
  // from a typed or shifted-in blank.
  std::vector<char> buffer(static_cast<std::size_t>(length), '\0');
  std::memcpy(buffer.data(), start.data(), std::min<std::size_t>(start.size(), buffer.size()));
  const EditResult result = edit_field(f.screen, step, 24, 10, length, capitals, buffer.data());
  return {result, std::string(buffer.data(), buffer.size())};
}

TEST(EditField, TextModeEditing) {
  struct Case {
    const char* what;
    std::string start;
    int length;
    std::vector<std::uint16_t> keys;
    EditResult result;
    std::string stored;
  };
  const std::string abc = std::string("ABC") + std::string(5, '\0');
  // Deleting closes the gap and brings in a blank at the end, not a NUL. In "ABC" two Rights put
  // the cursor on C; Backspace removes the B before it and leaves "AC ". Typing or pressing Right
  // on the last position accepts without Enter, so those cases queue none.
  const Case cases[] = {
      {"typing overwrites and capitalises", abc, 8, {0x1E78, 0x1579, raw::kEnter}, EDIT_ACCEPTED, std::string("XYC") + std::string(5, '\0')},
      {"Backspace on C removes B", "ABC", 3, {raw::kRight, raw::kRight, raw::kBackspace, raw::kEnter}, EDIT_ACCEPTED, "AC "},
      {"Delete on B gives the same", "ABC", 3, {raw::kRight, raw::kDelete, raw::kEnter}, EDIT_ACCEPTED, "AC "},
      {"Backspace on the first position does nothing", "ABC", 3, {raw::kBackspace, raw::kEnter}, EDIT_ACCEPTED, "ABC"},
      {"typing on the last position accepts", "ABC", 3, {raw::kRight, raw::kRight, 0x2D58}, EDIT_ACCEPTED, "ABX"},
      {"Right on the last position accepts", "ABC", 3, {raw::kRight, raw::kRight, raw::kRight}, EDIT_ACCEPTED, "ABC"},
      {"Esc keeps the buffer", "ABC", 3, {0x1E61, raw::kEsc}, EDIT_CANCELLED, "ABC"},
      {"F1 keeps the buffer", "ABC", 3, {0x1E61, raw::kF1}, EDIT_F1, "ABC"},
      {"'~' and control characters are ignored", "ABC", 3, {0x297E, 0x0E7F, 0x1E01, raw::kEnter}, EDIT_ACCEPTED, "ABC"},
      {"Left on the first position stays", "AB", 2, {raw::kLeft, 0x2D58, raw::kEnter}, EDIT_ACCEPTED, "XB"},
      {"a one-character field is accepted by the first character", std::string(1, '\0'), 1, {0x1579}, EDIT_ACCEPTED, "Y"},
      {"Enter on an empty one-character field keeps it empty", std::string(1, '\0'), 1, {raw::kEnter}, EDIT_ACCEPTED, std::string(1, '\0')},
      {"'+' is an ordinary character in text mode", "AB", 2, {raw::kPlus, raw::kEnter}, EDIT_ACCEPTED, "+B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenFixture f;
    for (auto k : c.keys) f.console.press(k);
    const EditRun run = run_edit(f, 0, c.start, c.length);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.buffer, c.stored);
    // An edit that ended too early would leave keys in the queue even when the buffer happens to
    // match.
    EXPECT_EQ(f.console.keys_left(), 0u);
    // The cursor has to be hidden on each way out, including Esc and F1.
    EXPECT_EQ(f.console.cursor_shape(), Console::CursorShape::Hidden);
  }
}

TEST(EditField, WithoutCapitalsKeepsCase) {
  ScreenFixture f;
  f.console.type("ab");
  const EditRun run = run_edit(f, 0, "  ", 2, false);
  EXPECT_EQ(run.buffer, "ab");
}

TEST(EditField, NumberModeStepping) {
  struct Case {
    const char* what;
    int step;
    std::string start;
    int length;
    std::uint16_t key;
    std::string stored;
  };
  // With step 5, + takes 12 to 15, and - takes both 15 and 12 to 10. 995 + 5 = 1000 needs four
  // digits in a field of three, so 995 stays. The six-position serial number keeps its leading
  // zeros, while the short fields are written from the left with NULs behind: " 7 " becomes "8"
  // and two NULs.
  const Case cases[] = {
      {"serial number + pads to six digits", 1, "000123", 6, raw::kPlus, "000124"},
      {"- never goes below 0", 1, "000000", 6, raw::kMinus, "000000"},
      {"+ to the next multiple", 5, std::string("12") + '\0', 3, raw::kPlus, std::string("15") + '\0'},
      {"- from a multiple", 5, std::string("15") + '\0', 3, raw::kMinus, std::string("10") + '\0'},
      {"- from a non-multiple", 5, std::string("12") + '\0', 3, raw::kMinus, std::string("10") + '\0'},
      {"too many digits shows the previous value", 5, "995", 3, raw::kPlus, "995"},
      {"empty field reads 0", 5, std::string(3, '\0'), 3, raw::kPlus, std::string("5") + std::string(2, '\0')},
      {"numeric-pad plus", 1, std::string("9") + '\0', 2, 0x4E2B, "10"},
      {"leading blanks are skipped", 1, " 7 ", 3, raw::kPlus, std::string("8") + std::string(2, '\0')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenFixture f;
    f.console.press({c.key, raw::kEnter});
    const EditRun run = run_edit(f, c.step, c.start, c.length);
    EXPECT_EQ(run.result, EDIT_ACCEPTED);
    EXPECT_EQ(run.buffer, c.stored);
  }
}

TEST(EditField, NumberModeTakesOnlyDigitsAndShowsTheField) {
  ScreenFixture f;
  f.screen.select(Screen::Role::Highlight);
  // The letter is ignored and does not move the cursor, so the 4 lands on the first digit and
  // 000123 shows as 400123. Esc leaves that text on the screen.
  f.console.press({0x1E61, 0x0234});
  f.console.press(raw::kEsc);
  const EditRun run = run_edit(f, 1, "000123", 6);
  EXPECT_EQ(run.result, EDIT_CANCELLED);
  EXPECT_EQ(f.text(10, 24, 6), "400123");
  EXPECT_EQ(f.attr(10, 24), 0x1F);
}

TEST(EditField, RefusesFieldsThatDoNotFit) {
  ScreenFixture f;
  char buffer[8] = {};
  EXPECT_EQ(edit_field(f.screen, 0, 26, 10, 4, true, buffer), EDIT_BAD_POSITION);
  EXPECT_EQ(edit_field(f.screen, 0, 24, 81, 1, true, buffer), EDIT_BAD_POSITION);
  // Six positions from column 75 would end in column 80, and the editor refuses this as well,
  // since 75 + 6 is already above 80.
  EXPECT_EQ(edit_field(f.screen, 0, 24, 75, 6, true, buffer), EDIT_BAD_POSITION);
  // The position check has to come before any drawing, so a refused field leaves the row blank.
  EXPECT_EQ(f.row(24), std::string(80, ' '));
}

TEST(EditField, DiscardsTypeAhead) {
  ScreenFixture f;
  // This key counts as typed before the editor started, so it must be dropped. Only the b pressed
  // afterwards arrives, and it is stored as a capital.
  f.console.press_ahead(0x1E61);
  f.console.press(0x3062);
  f.console.press(raw::kEnter);
  const EditRun run = run_edit(f, 0, "  ", 2);
  EXPECT_EQ(run.buffer, "B ");
}

}  // namespace
}  // namespace kv570
