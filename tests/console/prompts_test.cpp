/*
 * Checks the three kinds of operator dialogue on the bottom rows: messages on row 22, prompts on
 * row 23, and the yes/no question that builds on both. The scripted console records tones and a
 * picture of the screen at each key wait, because a message is already blanked again when the call
 * returns.
 */
#include "console/prompts.h"

#include <gtest/gtest.h>

#include "support/screen_fixture.h"

namespace kv570 {
namespace {

using testing::ScreenFixture;
namespace raw = testing::raw;

TEST(ShowMessage, SoundsShowsWaitsAndBlanks) {
  ScreenFixture f;
  f.console.press(raw::kUp);
  const KeyCode k = show_message(f.screen, 12);
  // The key that dismisses the message is handed back in normalised form, so the caller can act on
  // it.
  EXPECT_EQ(k, key::kUp);
  ASSERT_EQ(f.console.tones().size(), 1u);
  EXPECT_EQ(f.console.tones()[0].frequency_hz, 700);
  EXPECT_EQ(f.console.tones()[0].duration_ms, 100);
  ASSERT_EQ(f.console.screens_at_key_waits().size(), 1u);
  EXPECT_NE(f.console.screens_at_key_waits()[0].find(" VERIFY ERROR !! Press any key to continue ..."), std::string::npos);
  EXPECT_EQ(f.text(2, 22, 78), std::string(78, ' '));
  EXPECT_EQ(f.screen.attribute(), 0x07);
}

TEST(ShowMessage, ZeroBlanksTheLineWithoutToneOrWait) {
  ScreenFixture f;
  f.screen.write_at(1, 22, "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX");
  EXPECT_EQ(show_message(f.screen, 0), 0);
  EXPECT_TRUE(f.console.tones().empty());
  // Blanking starts in column 2, so the X in column 1 stays.
  EXPECT_EQ(f.row(22), "X" + std::string(79, ' '));
  // The blanks carry their own attribute, but the one selected on the screen object is still 0x1F
  // afterwards.
  EXPECT_EQ(f.attr(2, 22), 0x84);
  EXPECT_EQ(f.screen.attribute(), 0x1F);
}

TEST(ShowPrompt, ZeroBlanksThePromptArea) {
  ScreenFixture f;
  show_prompt(f.screen, 74);
  EXPECT_EQ(f.text(2, 23, 23), "Input RX Frequency(MHz)");
  for (int r = 22; r <= 24; ++r) f.screen.write_at(1, r, std::string(80, 'X'));
  show_prompt(f.screen, 0);
  for (int r = 22; r <= 24; ++r) EXPECT_EQ(f.row(r), "X" + std::string(79, ' '));
}

TEST(ShowPrompt, ALongPromptStaysVisibleUnderAShorterOne) {
  ScreenFixture f;
  show_prompt(f.screen, 75);
  show_prompt(f.screen, 74);
  // A prompt overwrites only its own length: the 23 characters of number 74 cover the start of
  // number 75, and the tail remains. Callers that want a clean line must show prompt 0 first.
  EXPECT_EQ(f.text(2, 23, 54), "Input RX Frequency(MHz)  0:OFF, F1 KEY:RX=TX FREQUENCY");
}

TEST(ConfirmYesNo, FourResults) {
  struct Case {
    const char* what;
    std::uint16_t key;
    ConfirmResult result;
    bool input_error;
  };
  // One valid letter decides without Enter, as the answer field has a single position. An invalid
  // answer goes through the error message, which needs a second key to dismiss it.
  const Case cases[] = {
      {"y without Enter", 0x1579, CONFIRM_YES, false},
      {"Y", 0x1559, CONFIRM_YES, false},
      {"n", 0x316E, CONFIRM_NO, false},
      {"Esc", raw::kEsc, CONFIRM_CANCELLED, false},
      {"Enter on the empty field", raw::kEnter, CONFIRM_INVALID, true},
      {"F1", raw::kF1, CONFIRM_INVALID, true},
      {"another character", 0x2D78, CONFIRM_INVALID, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenFixture f;
    f.console.press(c.key);
    if (c.input_error) f.console.press(raw::kEnter);  // dismisses the message
    EXPECT_EQ(confirm_yes_no(f.screen), c.result);
    EXPECT_EQ(f.text(2, 23, 19), "Are You Sure (Y/N)?");
    EXPECT_EQ(f.was_shown("INPUT ERROR !! Press any key to continue ..."), c.input_error);
    EXPECT_EQ(f.console.tones().size(), c.input_error ? 1u : 0u);
    EXPECT_EQ(f.text(2, 22, 78), std::string(78, ' '));
  }
}

}  // namespace
}  // namespace kv570
