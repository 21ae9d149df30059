#include "console/cp437.h"

#include <array>
#include <string_view>

namespace kv570 {

namespace {

// 0xB0-0xDF in the VT100 line-drawing set.
constexpr std::string_view kLineDrawingLetters =
    "aaaxuuukkuxkjjjk"   // B0-BF  shades, vertical line, right tees, upper right and lower right corners
    "mvwtqnttmlvwtqnv"   // C0-CF  lower left corner, tees, horizontal line, cross, ...
    "vwwmmllnnjl00000";  // D0-DF  ..., lower right and upper left corners, blocks
static_assert(kLineDrawingLetters.size() == 0xE0 - 0xB0);

}  // namespace

char cp437_line_drawing_letter(std::uint8_t code) {
  return is_cp437_line_drawing(code) ? kLineDrawingLetters[code - 0xB0u] : ' ';
}

}  // namespace kv570
