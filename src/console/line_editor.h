#pragma once

#include <cstdint>

#include "console/screen.h"

namespace kv570 {

enum EditResult { EDIT_BAD_POSITION = -2, EDIT_CANCELLED = -1, EDIT_ACCEPTED = 0, EDIT_F1 = 1 };

// Line editor on a field of exactly `length` characters (not a terminated
// string). Step 0 is text mode; any other step is number mode, where "+" and
// "-" step the value. The field is drawn in the attribute selected before the
// call; the buffer changes only when the edit is accepted.
EditResult edit_field(Screen& screen, int step, int row, int column, int length, bool capitals, char* buffer);

// Text mode for a name that is replaced rather than corrected: a character
// typed as the first key clears the whole field before it is written; once
// another key has moved the cursor or changed the text, typing overwrites as
// in edit_field.
EditResult edit_replaceable_field(Screen& screen, int row, int column, int length, bool capitals, char* buffer);

// Number mode whose "+" and "-" keep the value within [minimum, maximum],
// wrapping around (through 0 first when zero is allowed).
EditResult edit_bounded_field(Screen& screen, int step, int row, int column, int length, bool capitals, char* buffer,
                              std::int32_t minimum, std::int32_t maximum, bool zero_allowed);

// Fixed-point field with the decimal point at the 1-based `point_position`;
// "+" and "-" step by one unit of the last digit, or along the combined
// 5 kHz / 6.25 kHz raster for a 9-character frequency field.
EditResult edit_decimal_field(Screen& screen, int row, int column, int length, int point_position, char* buffer,
                              double minimum, double maximum, bool zero_allowed);

}  // namespace kv570
