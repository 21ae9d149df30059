/*
 * Turns PC attribute bytes into what a curses terminal can show. choose_palette picks a mode from
 * the terminal's colour and pair counts, palette_colour_pairs lists the pairs to define for it,
 * and style_for_attribute gives a cell its pair number and flags. The last two number pairs
 * through pair_for_combination, so they need the same palette, or cells would show pairs defined
 * with other colours.
 */
#include "platform/posix/terminal_style.h"

#include <curses.h>

#include <array>

namespace kv570 {

namespace {

// PC colour order (black, blue, green, cyan, red, magenta, brown, light grey)
// in the terminal's colour numbers; the bright half is 8 higher.
constexpr std::array<short, 8> kTerminalColour = {
    COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN, COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE,
};

constexpr int kBackgrounds = 8;
// Background 0 adds nothing to the index, so this holds with 8 and with 16 foregrounds.
constexpr int kGreyOnBlack = 7;  // combination index of attribute 0x07

int foreground_count(const TerminalPalette& palette) {
  return palette.kind == TerminalPalette::Kind::SixteenColours ? 16 : 8;
}

short pair_for_combination(int combination, const TerminalPalette& palette) {
  if (!palette.grey_on_black_in_pair_zero) return static_cast<short>(combination + 1);
  // Pair 0 is taken by grey on black, so black on black moves to its number.
  if (combination == kGreyOnBlack) return 0;
  if (combination == 0) return kGreyOnBlack;
  return static_cast<short>(combination);
}

}  // namespace

TerminalPalette choose_palette(int colours, int colour_pairs) {
  // A terminal with 256 colours but only 64 pairs fails this test and gets the eight-colour
  // palette, with grey on black in pair 0.
  if (colours >= 16 && colour_pairs >= 16 * kBackgrounds) {
    return {TerminalPalette::Kind::SixteenColours, colour_pairs == 16 * kBackgrounds};
  }
  if (colours >= 8 && colour_pairs >= 8 * kBackgrounds) {
    return {TerminalPalette::Kind::EightColours, colour_pairs == 8 * kBackgrounds};
  }
  return {};
}

std::vector<ColourPair> palette_colour_pairs(const TerminalPalette& palette) {
  std::vector<ColourPair> pairs;
  if (palette.kind == TerminalPalette::Kind::Monochrome) return pairs;
  const int foregrounds = foreground_count(palette);
  for (int background = 0; background < kBackgrounds; ++background) {
    for (int foreground = 0; foreground < foregrounds; ++foreground) {
      const int combination = background * foregrounds + foreground;
      const short number = pair_for_combination(combination, palette);
      if (number == 0) continue;  // pair 0 cannot be defined
      // The low three bits pick the hue and bit 3 adds 8: PC bright red, 12, becomes COLOR_RED +
      // 8, which is 9.
      const short terminal_foreground = static_cast<short>(kTerminalColour[foreground & 7] + (foreground & 8));
      pairs.push_back({number, terminal_foreground, kTerminalColour[static_cast<std::size_t>(background)]});
    }
  }
  return pairs;
}

CellStyle style_for_attribute(std::uint8_t attribute, const TerminalPalette& palette) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  CellStyle style;
  style.blink = (attribute & 0x80) != 0;
  switch (palette.kind) {
    case TerminalPalette::Kind::Monochrome:
      style.bold = (foreground & 8) != 0;
      style.reverse = background != 0;
      break;
    case TerminalPalette::Kind::EightColours:
      style.bold = (foreground & 8) != 0;
      // Bold carries the bright bit, so 0x1E gives 1 * 8 + 6 = 14 plus bold, where sixteen colours
      // give 1 * 16 + 14 = 30.
      style.pair = pair_for_combination(background * 8 + (foreground & 7), palette);
      break;
    case TerminalPalette::Kind::SixteenColours:
      style.pair = pair_for_combination(background * 16 + foreground, palette);
      break;
  }
  return style;
}

}  // namespace kv570
