/*
 * Drives the two numeric field editors with queued keys and compares the buffer they leave behind.
 * Each helper builds a fresh screen fixture, queues the keys, copies the start text into a buffer
 * of exactly the field's length and runs the editor once. Keys must be queued before the call,
 * because the editor reads them until one ends the edit. The bounded field steps whole numbers
 * between limits, while the decimal field also has a fixed point that the cursor has to jump over.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/line_editor.h"
#include "support/screen_fixture.h"

namespace kv570 {
namespace {

using testing::ScreenFixture;
namespace raw = testing::raw;

// Returns the text up to the first NUL. A value that fills the field, such as "10000" in five
// positions, has no NUL; find then gives npos and substr keeps the whole string. The helper adds
// the closing Enter itself, so callers pass only the keys under test.
std::string bounded(const std::string& start, int length, std::vector<std::uint16_t> keys, bool zero_allowed,
                    int minimum = 25, int maximum = 10000, int step = 5) {
  ScreenFixture f;
  for (auto k : keys) f.console.press(k);
  f.console.press(raw::kEnter);
  std::vector<char> buffer(static_cast<std::size_t>(length), '\0');
  std::memcpy(buffer.data(), start.data(), std::min<std::size_t>(start.size(), buffer.size()));
  EXPECT_EQ(edit_bounded_field(f.screen, step, 24, 10, length, true, buffer.data(), minimum, maximum, zero_allowed),
            EDIT_ACCEPTED);
  std::string s(buffer.data(), buffer.size());
  return s.substr(0, s.find('\0'));
}

TEST(EditBoundedField, StepsAndWrapsWithinTheLimits) {
  struct Case {
    const char* what;
    std::string start;
    std::uint16_t key;
    bool zero_allowed;
    std::string expected;
  };
  // When zero is allowed it sits between the two limits, so + runs 10000, 0, 25 and - runs the
  // same ring backwards. Without it the limits join directly. A step goes to the next multiple of
  // 5 and not by a flat 5: 1003 goes down to 1000, not to 998.
  const Case cases[] = {
      {"+ on an empty field gives the minimum", "", raw::kPlus, false, "25"},
      {"- on the minimum wraps to the maximum", "25", raw::kMinus, false, "10000"},
      {"+ on the maximum wraps to the minimum", "10000", raw::kPlus, false, "25"},
      {"zero allowed: - on the minimum gives 0", "25", raw::kMinus, true, "0"},
      {"zero allowed: - on 0 gives the maximum", "0", raw::kMinus, true, "10000"},
      {"zero allowed: + on the maximum gives 0", "10000", raw::kPlus, true, "0"},
      {"zero allowed: + on 0 gives the minimum", "0", raw::kPlus, true, "25"},
      {"ordinary step up", "1000", raw::kPlus, false, "1005"},
      {"ordinary step down from a non-multiple", "1003", raw::kMinus, false, "1000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(bounded(c.start, 5, {c.key}, c.zero_allowed), c.expected);
  }
}

struct DecimalRun {
  EditResult result;
  std::string text;
};

// Unlike bounded, this adds no Enter, so a caller can end with Esc or let the last digit accept
// the field. The text comes back at full length, with leading blanks and any NULs, so the
// comparisons cover the padding too.
DecimalRun decimal(const std::string& start, int length, int point, std::vector<std::uint16_t> keys, double minimum,
                   double maximum, bool zero_allowed) {
  ScreenFixture f;
  for (auto k : keys) f.console.press(k);
  std::vector<char> buffer(static_cast<std::size_t>(length), '\0');
  std::memcpy(buffer.data(), start.data(), std::min<std::size_t>(start.size(), buffer.size()));
  const EditResult r = edit_decimal_field(f.screen, 24, 10, length, point, buffer.data(), minimum, maximum, zero_allowed);
  return {r, std::string(buffer.data(), buffer.size())};
}

TEST(EditDecimalField, FrequencyFieldStepsOnTheCombinedRaster) {
  struct Case {
    const char* what;
    std::string start;
    std::vector<std::uint16_t> keys;
    std::string expected;
  };
  // The raster joins the multiples of 5 kHz and of 6.25 kHz. Upwards from 450.00000 the points are
  // 450.00500, 450.00625, 450.01000 and 450.01250, which is why two presses from 450.00625 end on
  // 450.01250. Downwards from 450.00000 the nearest point is 449.99500, since the 6.25 kHz one is
  // further off at 449.99375. 512.05000 lies on both rasters, so rounding must not offer it again
  // as its own successor.
  const Case cases[] = {
      {"5 kHz point before 6.25 kHz point", "450.00000", {raw::kPlus}, "450.00500"},
      {"then the 6.25 kHz point", "450.00500", {raw::kPlus}, "450.00625"},
      {"the walk goes on", "450.00625", {raw::kPlus, raw::kPlus}, "450.01250"},
      {"- from 450.00625", "450.00625", {raw::kMinus}, "450.00500"},
      {"- from 450.00000", "450.00000", {raw::kMinus}, "449.99500"},
      {"+ from a value whose binary fraction lies below it", "512.05000", {raw::kPlus}, "512.05500"},
      {"+ below the minimum gives the minimum", "100.00000", {raw::kPlus}, "400.00000"},
      {"- on the minimum wraps to the maximum", "400.00000", {raw::kMinus}, "520.00000"},
      {"+ on the maximum wraps to the minimum", "520.00000", {raw::kPlus}, "400.00000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto keys = c.keys;
    keys.push_back(raw::kEnter);
    const DecimalRun run = decimal(c.start, 9, 4, keys, 400.0, 520.0, false);
    EXPECT_EQ(run.result, EDIT_ACCEPTED);
    EXPECT_EQ(run.text, c.expected);
  }
}

TEST(EditDecimalField, ZeroAllowedFrequencyGoesThroughOff) {
  // Off is stored as zeros in the full field format, "000.00000", and not as an empty field.
  EXPECT_EQ(decimal("400.00000", 9, 4, {raw::kMinus, raw::kEnter}, 400.0, 520.0, true).text, "000.00000");
  EXPECT_EQ(decimal("000.00000", 9, 4, {raw::kMinus, raw::kEnter}, 400.0, 520.0, true).text, "520.00000");
  EXPECT_EQ(decimal("000.00000", 9, 4, {raw::kPlus, raw::kEnter}, 400.0, 520.0, true).text, "400.00000");
}

TEST(EditDecimalField, ToneFieldStepsTheLastDigit) {
  struct Case {
    const char* what;
    std::string start;
    std::uint16_t key;
    std::string expected;
  };
  // The field is six wide with its point in position 5, so smaller values keep their leading
  // blanks. A tenth such as 282.2 has no exact binary form; cutting it off instead of rounding
  // could show 282.1 again, and + would then seem to do nothing.
  const Case cases[] = {
      {"- on the minimum wraps to the maximum", "  67.0", raw::kMinus, "3487.0"},
      {"+ one tenth, 282.2 survives the binary fraction", " 282.1", raw::kPlus, " 282.2"},
      {"+ from 282.2", " 282.2", raw::kPlus, " 282.3"},
      {"- from 3487.0", "3487.0", raw::kMinus, "3486.9"},
      {"600.3 - gives 600.2", " 600.3", raw::kMinus, " 600.2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decimal(c.start, 6, 5, {c.key, raw::kEnter}, 67.0, 3487.0, false).text, c.expected);
  }
}

TEST(EditDecimalField, TypingSkipsThePointAndAcceptsAtTheEnd) {
  // Eight digits fill nine positions because the point is never typed: 4, 5, 0, then 0, 0, 6, 2, 5
  // after it. No Enter is queued, so the last digit itself has to accept the field.
  const DecimalRun run =
      decimal("400.00000", 9, 4, {0x0534, 0x0635, 0x0B30, 0x0B30, 0x0B30, 0x0736, 0x0332, 0x0635}, 400, 520, false);
  EXPECT_EQ(run.result, EDIT_ACCEPTED);
  EXPECT_EQ(run.text, "450.00625");
}

TEST(EditDecimalField, CursorNeverRestsOnThePoint) {
  ScreenFixture f;
  f.console.press({raw::kRight, raw::kRight, raw::kRight});
  f.console.press(raw::kEsc);
  char buffer[10] = "450.00000";
  // Position 4 of the field is column 10 + 3 = 13, so the Rights go 11, 12, 14. Esc ends the edit
  // without moving on, which lets the test read the column afterwards.
  edit_decimal_field(f.screen, 24, 10, 9, 4, buffer, 400, 520, false);
  // Three Rights from column 10 skip the point at column 13.
  EXPECT_EQ(f.console.cursor_column(), 14);
}

TEST(EditDecimalField, LeftAndBackspaceOnlyMoveAndEscKeepsTheBuffer) {
  // The 6 is typed before Esc, so the unchanged buffer shows that edits stay in a working copy
  // until the field is accepted.
  const DecimalRun run = decimal("450.00000", 9, 4, {raw::kRight, 0x0736, raw::kBackspace, raw::kLeft, raw::kEsc}, 400,
                                 520, false);
  EXPECT_EQ(run.result, EDIT_CANCELLED);
  EXPECT_EQ(run.text, "450.00000");
}

TEST(EditDecimalField, RefusesAnInvalidPointPosition) {
  char buffer[10] = "450.00000";
  ScreenFixture f;
  // Positions count from 1, and a digit is needed on both sides of the point. In a field of nine,
  // 1 leaves none before it, 9 leaves none after it, and 0 is no position at all.
  EXPECT_EQ(edit_decimal_field(f.screen, 24, 10, 9, 1, buffer, 400, 520, false), EDIT_BAD_POSITION);
  EXPECT_EQ(edit_decimal_field(f.screen, 24, 10, 9, 9, buffer, 400, 520, false), EDIT_BAD_POSITION);
  EXPECT_EQ(edit_decimal_field(f.screen, 24, 10, 9, 0, buffer, 400, 520, false), EDIT_BAD_POSITION);
}

}  // namespace
}  // namespace kv570
