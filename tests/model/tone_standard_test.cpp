/*
 * Checks how a chosen tone standard is stored in a selcall menu and which frequencies a
 * user-defined tone digit may take.
 */
#include <gtest/gtest.h>

#include "data/messages.h"
#include "model/selcall_rules.h"
#include "support/program_fixture.h"

namespace kv570 {
namespace {

TEST(ToneStandard, ChoosingAStandardSetsItsToneLengthAndUserPutsTheTableInUse) {
  struct Case {
    std::string_view name;
    std::uint8_t stored;
    std::uint8_t tone_length;
  };
  const Case cases[] = {{"CCIR", 0, 4}, {"CCIR-2", 0, 2}, {"EIA", 6, 1}, {"USER", kUserToneStandard, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    ProgramData data = testing::new_program();
    // 255 serves as a marker: it must survive the built-in standards and become 1 for USER.
    data.selcall.user_tones_set = 255;
    // The place in the list is looked up by name, because it is not the stored value: CCIR and
    // CCIR-2 both store 0 and differ in tone length.
    const auto offered = std::find_if(tone_standards().begin(), tone_standards().end(),
                                      [&](const ToneStandard& s) { return s.name == c.name; });
    ASSERT_NE(offered, tone_standards().end());
    apply_tone_standard(data, 1, static_cast<int>(offered - tone_standards().begin()));
    EXPECT_EQ(data.selcall_menus[1].selcall_tone_standard, c.stored);
    EXPECT_EQ(data.selcall_menus[1].tone_length, c.tone_length);
    EXPECT_EQ(data.selcall.user_tones_set, c.stored == kUserToneStandard ? 1 : 255);
  }
  // CCIR and CCIR-2 keep the same value: it shows as the first.
  EXPECT_EQ(offered_tone_standard(0), 0);
}

TEST(ToneStandard, AUserDigitTakesAListedFrequencyNoEarlierDigitHasAndNever1600Hz) {
  SelcallData selcall{};
  selcall.user_tone_frequency = {3, 5};
  EXPECT_TRUE(check_user_tone(selcall, 2, 4).accepted());
  // Index 5 already belongs to digit 1, so digit 2 can't have it.
  EXPECT_EQ(check_user_tone(selcall, 2, 5), refused_by(msg::kSetUserFrequency));
  EXPECT_TRUE(check_user_tone(selcall, 1, 5).accepted());  // its own old value
  // The list runs from 0 to 47, so 48 is refused.
  EXPECT_EQ(check_user_tone(selcall, 2, 48), refused_by(msg::kSetUserFrequency));
  // Stepping up from 27 and down from 29 passes over the 1600 Hz entry, and the ends of the list
  // join.
  EXPECT_EQ(tone_frequency_hz(step_user_tone_frequency(27, true)), 1640);
  EXPECT_EQ(tone_frequency_hz(step_user_tone_frequency(29, false)), 1587);
  EXPECT_EQ(step_user_tone_frequency(47, true), 0);
  EXPECT_EQ(step_user_tone_frequency(0, false), 47);
}

}  // namespace
}  // namespace kv570
