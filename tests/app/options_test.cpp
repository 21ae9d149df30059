/*
 * Checks how the single option word sets monitor type and port, which words are refused, and the
 * layout of the usage text.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>

namespace kv570 {
namespace {

TEST(OptionWord, Table) {
  struct Case {
    const char* word;  // nullptr = no argument
    bool valid;
    bool monochrome;
    int port;
  };
  // Letters work in either case, and a later digit wins: "-12" gives port 1, "-21" port 0. Unknown
  // characters after a valid start are ignored, so "-c3" keeps port 0.
  const Case cases[] = {
      {nullptr, true, false, 0}, {"-C", true, false, 0}, {"/c", true, false, 0}, {"-1", true, false, 0},
      {"-C1", true, false, 0},   {"-2", true, false, 1}, {"-C2", true, false, 1}, {"-M2", true, true, 1},
      {"-12", true, false, 1},   {"-M", true, true, 0},  {"/m1", true, true, 0},  {"-21", true, false, 0},
      {"-C1xyz", true, false, 0}, {"-c3", true, false, 0},
      {"C1", false, false, 0},   {"-", false, false, 0}, {"-X", false, false, 0}, {"", false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word ? c.word : "(none)");
    // The extra "-M2" must have no effect; if it were read, the colour cases would turn
    // monochrome.
    const char* argv[] = {"kv570", c.word, "-M2"};
    const auto options = parse_option_word(c.word ? 3 : 1, argv);
    ASSERT_EQ(options.has_value(), c.valid);
    // A refused word has no options to look at.
    if (!c.valid) continue;
    EXPECT_EQ(options->monochrome, c.monochrome);
    EXPECT_EQ(options->selected_port, c.port);
  }
}

TEST(OptionWord, UsageTextIsSevenLines) {
  const std::string usage(kUsageText);
  EXPECT_EQ(std::count(usage.begin(), usage.end(), '\n'), 7);
  EXPECT_EQ(usage.substr(0, 34), "Usage: kv570 [option[type][port]]\n");
  EXPECT_NE(usage.find("    default= KV570 -C1 :color monitor & COM1\n"), std::string::npos);
}

}  // namespace
}  // namespace kv570
