/*
 * Checks how PC text attributes, one byte for each cell, turn into terminal colour pairs and
 * styles. The colour and pair counts go through choose_palette, and the resulting palette drives
 * both palette_colour_pairs, which lists the pairs to define, and style_for_attribute, which picks
 * one per cell. The tests hold these two to each other: a pair number a style uses must be
 * defined, unless it is 0.
 */
#include "platform/posix/terminal_style.h"

#include <gtest/gtest.h>

#include <map>

namespace kv570 {
namespace {

using Kind = TerminalPalette::Kind;

TEST(TerminalStyle, PaletteFollowsWhatTheTerminalHas) {
  struct Case {
    int colours;
    int pairs;
    Kind kind;
    bool pair_zero_shared;
  };
  // Sixteen foregrounds on eight backgrounds make 128 combinations, eight on eight make 64. Pair 0
  // cannot be defined like the others, so exactly 128 or 64 pairs leave one combination short and
  // light grey on black takes pair 0; with 63 the colours are given up.
  const Case cases[] = {
      {256, 65536, Kind::SixteenColours, false}, {16, 256, Kind::SixteenColours, false},
      {16, 128, Kind::SixteenColours, true},     {256, 64, Kind::EightColours, true},
      {8, 64, Kind::EightColours, true},         {8, 256, Kind::EightColours, false},
      {8, 63, Kind::Monochrome, false},          {0, 0, Kind::Monochrome, false},
      {-1, -1, Kind::Monochrome, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.colours) + " colours, " + std::to_string(c.pairs) + " pairs");
    const TerminalPalette palette = choose_palette(c.colours, c.pairs);
    EXPECT_EQ(palette.kind, c.kind);
    EXPECT_EQ(palette.grey_on_black_in_pair_zero, c.pair_zero_shared);
  }
}

// Terminal colour numbers of the PC colours black, blue, green, cyan, red, magenta, brown, light grey.
constexpr short kExpectedColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

TEST(TerminalStyle, EveryAttributeGetsItsOwnColours) {
  struct Case {
    int colours;
    int pairs;
  };
  for (const Case terminal : {Case{256, 65536}, Case{16, 128}, Case{8, 64}, Case{8, 256}}) {
    SCOPED_TRACE(std::to_string(terminal.colours) + " colours, " + std::to_string(terminal.pairs) + " pairs");
    const TerminalPalette palette = choose_palette(terminal.colours, terminal.pairs);
    const bool sixteen = palette.kind == Kind::SixteenColours;
    std::map<short, ColourPair> defined;
    for (const ColourPair& pair : palette_colour_pairs(palette)) {
      EXPECT_GT(pair.number, 0);
      EXPECT_LT(pair.number, terminal.pairs);
      // emplace keeps the first entry and reports false for a number already present.
      EXPECT_TRUE(defined.emplace(pair.number, pair).second) << "pair " << pair.number << " defined twice";
    }
    // An int counter, since a std::uint8_t would wrap from 255 to 0 and never end the loop.
    for (int attribute = 0; attribute < 256; ++attribute) {
      SCOPED_TRACE(attribute);
      const CellStyle style = style_for_attribute(static_cast<std::uint8_t>(attribute), palette);
      const int foreground = attribute & 0x0F;
      const int background = (attribute >> 4) & 0x07;
      EXPECT_EQ(style.blink, (attribute & 0x80) != 0);
      EXPECT_FALSE(style.reverse);
      EXPECT_EQ(style.bold, !sixteen && foreground >= 8);
      if (style.pair == 0) {
        // Only where the terminal has no pair to spare, and then only for light grey on black.
        EXPECT_TRUE(palette.grey_on_black_in_pair_zero);
        // With eight colours 0x0F shares pair 0 with 0x07, as bold carries the brightness; with
        // sixteen, bright white needs its own pair.
        EXPECT_EQ(foreground & (sixteen ? 0x0F : 0x07), 7);
        EXPECT_EQ(background, 0);
        continue;
      }
      const auto found = defined.find(style.pair);
      ASSERT_NE(found, defined.end()) << "pair " << style.pair << " is never defined";
      // Attribute 0x1E has foreground 14 and background 1: colour 3 + 8 = 11 on 4 with sixteen
      // colours, bold 3 on 4 with eight.
      const short bright = sixteen && foreground >= 8 ? 8 : 0;
      EXPECT_EQ(found->second.foreground, kExpectedColour[foreground & 7] + bright);
      EXPECT_EQ(found->second.background, kExpectedColour[background]);
    }
  }
}

TEST(TerminalStyle, WithoutColoursBackgroundsAreReverseAndBrightIsBold) {
  struct Case {
    std::uint8_t attribute;
    bool bold;
    bool blink;
    bool reverse;
    const char* what;
  };
  // A background other than black gives reverse, so 0x1F is bold and reversed, while the colour 4
  // in 0x84 is lost and only its blink remains.
  const Case cases[] = {
      {0x07, false, false, false, "ordinary text"},
      {0x0F, true, false, false, "monochrome normal"},
      {0x70, false, false, true, "monochrome highlight, counters, title"},
      {0x8F, true, true, false, "monochrome message"},
      {0x1F, true, false, true, "colour highlight"},
      {0x30, false, false, true, "colour title"},
      {0x84, false, true, false, "colour message"},
  };
  const TerminalPalette palette = choose_palette(0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CellStyle style = style_for_attribute(c.attribute, palette);
    EXPECT_EQ(style.bold, c.bold);
    EXPECT_EQ(style.blink, c.blink);
    EXPECT_EQ(style.reverse, c.reverse);
    EXPECT_EQ(style.pair, 0);
  }
}

}  // namespace
}  // namespace kv570
