/*
 * Compares two independent accounts of the same program, section by section: the lines
 * shown_settings derives from the setting declarations and the lines the screens give. Both are
 * flattened to text in one layout, so a single string comparison covers titles, labels, values and
 * their order. One suite runs over new and generally generated programs, the other over programs
 * with widely varied signalling.
 */
#include "settings/setting_catalogue.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/generated_program.h"
#include "support/new_program.h"
#include "support/screen_settings.h"

namespace kv570 {
namespace {

using testing::generated_program;
using testing::generated_signalling_program;
using testing::new_program;
using testing::screen_settings;
using testing::through_the_image;

// "TITLE: LABEL: VALUE" a line.
std::string lines_of(const std::vector<ShownSetting>& shown) {
  std::string text;
  for (const ShownSetting& s : shown) text += s.title + ": " + s.label + ": " + s.value + "\n";
  return text;
}

std::string screen_lines(const ProgramData& data, SettingSection section) {
  const RomText date = rom_date_line({2024, 5, 6});
  std::string text;
  for (const SheetSection& part : screen_settings(data, &date, section_title_pattern(section))) {
    for (const SheetSetting& s : part.settings) text += part.title + ": " + s.label + ": " + s.value + "\n";
  }
  return text;
}

// A test's name for a section: the words of its title.
std::string section_name(const ::testing::TestParamInfo<SettingSection>& param) {
  // GoogleTest takes only letters, digits and underscores in a test name, so just A to Z is kept
  // and the rest of the title from # or ( on is cut. A title such as "AB CD (1-7)" would give
  // ABCD. Names must stay distinct within a suite, so two titles that differ only in digits would
  // clash.
  std::string name;
  for (char c : section_title_pattern(param.param)) {
    if (c == '#' || c == '(') break;
    if (c >= 'A' && c <= 'Z') name += c;
  }
  return name;
}

class CatalogueSection : public ::testing::TestWithParam<SettingSection> {};

// What the declarations say a program holds is what its screens show, in
// their order and words, for new programs and generated ones.
TEST_P(CatalogueSection, SaysWhatTheScreensShow) {
  const SettingSection section = GetParam();
  // The generator is seeded anew for each section, so all sections are compared on the same 31
  // programs. In the trace, program 0 is the new one and 1 to 30 are generated.
  std::mt19937 random(7);
  std::vector<ProgramData> programs = {through_the_image(new_program())};
  for (int n = 0; n < 30; ++n) programs.push_back(generated_program(random));
  for (std::size_t n = 0; n < programs.size(); ++n) {
    SCOPED_TRACE("program " + std::to_string(n));
    EXPECT_EQ(lines_of(shown_settings(programs[n], section)), screen_lines(programs[n], section));
  }
}

// The sections are listed by hand, so one added to SettingSection is not compared until it is
// named here.
INSTANTIATE_TEST_SUITE_P(Sections, CatalogueSection,
                         ::testing::Values(SettingSection::kInitialSetup, SettingSection::kCommon,
                                           SettingSection::kDtmf, SettingSection::kSelcallMenu,
                                           SettingSection::kTwoTone, SettingSection::kChannel, SettingSection::kScan,
                                           SettingSection::kSideKey, SettingSection::kCustomerHeader),
                         section_name);

// The same for programs whose header, DTMF, two tone and burst tone spread wide.
class SignallingSection : public ::testing::TestWithParam<SettingSection> {};

TEST_P(SignallingSection, SaysWhatTheScreensShowOfVariedPrograms) {
  const SettingSection section = GetParam();
  std::mt19937 random(11);
  for (int n = 0; n < 40; ++n) {
    SCOPED_TRACE("program " + std::to_string(n));
    const ProgramData data = generated_signalling_program(random);
    EXPECT_EQ(lines_of(shown_settings(data, section)), screen_lines(data, section));
  }
}

INSTANTIATE_TEST_SUITE_P(Sections, SignallingSection,
                         ::testing::Values(SettingSection::kCustomerHeader, SettingSection::kDtmf,
                                           SettingSection::kTwoTone),
                         section_name);

}  // namespace
}  // namespace kv570
