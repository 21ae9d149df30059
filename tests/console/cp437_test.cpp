/*
 * Checks both translations of the code page 437 codes: to the Unicode character that stands for
 * the PC glyph, and to the VT100 letter that stands in for a line-drawing code. Selected codes are
 * compared with fixed values, then a sweep over the whole byte range looks for properties that a
 * few samples could miss.
 */
#include "console/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kv570 {
namespace {

TEST(Cp437, CodesShowAsThePcDrawsThem) {
  struct Case {
    std::uint8_t code;
    char32_t unicode;
  };
  const Case cases[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x07, U'\u2022'}, {0x0A, U'\u25D9'}, {0x0D, U'\u266A'},
      {0x1B, U'\u2190'}, {0x20, U' '},      {0x41, U'A'},      {0x7E, U'~'},      {0x7F, U'\u2302'},
      {0x80, U'\u00C7'}, {0x9B, U'\u00A2'}, {0xB3, U'\u2502'}, {0xBA, U'\u2551'}, {0xC4, U'\u2500'},
      {0xC9, U'\u2554'}, {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xE6, U'\u00B5'}, {0xF8, U'\u00B0'},
      {0xFF, U'\u00A0'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    EXPECT_EQ(cp437_to_unicode(c.code), c.unicode);
  }
}

TEST(Cp437, NoCodeBecomesATerminalControlCharacter) {
  std::set<char32_t> seen;
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const char32_t u = cp437_to_unicode(static_cast<std::uint8_t>(code));
    EXPECT_GE(u, U' ');
    // Codes below 0x20 must come out as pictures: 0x1B, for example, gives the arrow U+2190. A raw
    // control value would make a terminal act on it instead of drawing it.
    EXPECT_FALSE(u >= 0x7F && u <= 0x9F) << "DEL or a C1 control";
    if (code >= 0x20 && code < 0x7F) {
      EXPECT_EQ(u, static_cast<char32_t>(code)) << "ASCII stays itself";
    }
    seen.insert(u);
  }
  EXPECT_EQ(seen.size(), 255u) << "every code distinct, but 0x00 and 0x20 are both a blank";
}

TEST(Cp437, LineDrawingFallsBackToTheNearestVt100Character) {
  struct Case {
    std::uint8_t code;
    char letter;
  };
  // Double lines share the letter of the single ones, as the VT100 set has no double form: 0xC9
  // and 0xDA both give 'l'.
  const Case cases[] = {
      {0xB3, 'x'}, {0xBA, 'x'}, {0xC4, 'q'}, {0xCD, 'q'}, {0xDA, 'l'}, {0xC9, 'l'}, {0xBF, 'k'}, {0xBB, 'k'},
      {0xC0, 'm'}, {0xD9, 'j'}, {0xC3, 't'}, {0xB4, 'u'}, {0xC1, 'v'}, {0xC2, 'w'}, {0xC5, 'n'}, {0xCE, 'n'},
      {0xB0, 'a'}, {0xB2, 'a'}, {0xDB, '0'}, {0xDF, '0'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    EXPECT_TRUE(is_cp437_line_drawing(c.code));
    EXPECT_EQ(cp437_line_drawing_letter(c.code), c.letter);
  }
  // These two codes lie just outside the range 0xB0 to 0xDF.
  EXPECT_FALSE(is_cp437_line_drawing(0xAF));
  EXPECT_FALSE(is_cp437_line_drawing(0xE0));
}

}  // namespace
}  // namespace kv570
