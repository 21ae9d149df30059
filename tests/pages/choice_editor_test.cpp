#include "pages/choice_editor.h"

#include <gtest/gtest.h>

#include <optional>

#include "console/catalogues.h"
#include "support/screen_fixture.h"

namespace kv570 {
namespace {

using testing::ScreenFixture;
namespace raw = testing::raw;

// Enter on a field whose rule answers `verdict`: a refusal the user is told
// of (a message, or a question answered no) keeps the editor open, reading
// more keys; any other refusal ends it as Esc does, so Enter is never a key
// without effect.
TEST(ChoiceEditor, EnterEndsUnlessTheUserIsToldWhy) {
  struct Case {
    const char* what;
    Verdict verdict;
    bool stays_open;
  };
  const Case cases[] = {
      {"accepted", kAcceptedVerdict, false},
      {"refused with a message", refused_by(msg::kTxTimerNotEnable), true},
      {"a question answered no", kDeclinedVerdict, true},
      {"needs TX", {Refusal::kNeedsTx, 0}, false},
      {"needs RX", {Refusal::kNeedsRx, 0}, false},
      {"not offered", {Refusal::kNotOffered, 0}, false},
      {"scan disabled", {Refusal::kScanDisabled, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenFixture f;
    ChoiceField field{83, off_on_choices(), 72, 5, [&c](int) { return c.verdict; }};
    f.console.press(raw::kEnter);
    if (c.verdict.refusal == Refusal::kMessage) f.console.press(raw::kEnter);  // dismisses the message
    bool read_past_the_script = false;
    std::optional<int> chosen;
    try {
      chosen = run_choice_editor(f.screen, field, 1);
    } catch (const MemoryConsole::KeyScriptExhausted&) {
      read_past_the_script = true;
    }
    EXPECT_EQ(read_past_the_script, c.stays_open);
    if (c.stays_open) continue;
    EXPECT_EQ(chosen, c.verdict.accepted() ? std::optional<int>(1) : std::nullopt);
    EXPECT_EQ(f.text(1, 24, 80), std::string(80, ' '));
    // Only an accepted choice is written at the field's place.
    EXPECT_EQ(f.text(72, 5, 3), c.verdict.accepted() ? "ON " : "   ");
  }
}

}  // namespace
}  // namespace kv570
