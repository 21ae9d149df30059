#pragma once

#include <cstdint>
#include <vector>

namespace kv570 {

// How a terminal shows the PC attribute byte (foreground bits 0-3,
// background bits 4-6, blink bit 7).
struct TerminalPalette {
  enum class Kind {
    Monochrome,      // no colours: reverse video for a background, bold for bright
    EightColours,    // colour pairs of 8 x 8, bold for the bright foregrounds
    SixteenColours,  // colour pairs of 16 foregrounds x 8 backgrounds
  };
  Kind kind = Kind::Monochrome;
  // The terminal has exactly as many pairs as combinations, pair 0 included:
  // light grey on black then uses pair 0, the terminal's own colours.
  bool grey_on_black_in_pair_zero = false;
};

// A colour pair to define at start, in the terminal library's colour numbers.
struct ColourPair {
  short number;
  short foreground;
  short background;
};

struct CellStyle {
  short pair = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

// The palette for a terminal with `colours` colours and `colour_pairs` pairs
// (both 0 when it has no colours).
TerminalPalette choose_palette(int colours, int colour_pairs);
std::vector<ColourPair> palette_colour_pairs(const TerminalPalette& palette);
CellStyle style_for_attribute(std::uint8_t attribute, const TerminalPalette& palette);

}  // namespace kv570
