/*
 * Edits one fixed-length field in place on the screen. The text, replaceable and bounded number
 * fields share one key loop, steered by step, bounds and the replace flag; the fixed-point field
 * has a loop of its own. Both loops check the position, load the caller's buffer into a working
 * copy, change and redraw that copy key by key, and copy it back on Enter or when the cursor runs
 * past the last position. Esc, F1 and a bad position leave the buffer as it was.
 */
#include "console/line_editor.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

namespace kv570 {

namespace {

// The extra element of WorkingCopy stays zero, so strlen and atof stop even when all 80 characters
// are in use.
constexpr std::size_t kWorkingSize = 80;
using WorkingCopy = std::array<char, kWorkingSize + 1>;

// Keeps the column after the field on the screen too: at column 10 a length of 70 fits and 71 does
// not. With columns counted from 1, this also keeps the length within the working copy.
bool position_fits(int row, int column, int length) {
  return row <= Console::kRows && column <= Console::kColumns && column + length <= Console::kColumns;
}

bool is_plus(KeyCode k) { return k == key::kPlus || k == key::kPadPlus; }
bool is_minus(KeyCode k) { return k == key::kMinus || k == key::kPadMinus; }

// Working copy from `from` up to `length`, a zero character showing as a blank.
void draw_range(Screen& screen, int row, int column, const WorkingCopy& work, int from, int length) {
  std::array<char, kWorkingSize> text{};
  // Zeros can lie inside the field once a stepped number shorter than the field has been written.
  for (int i = from; i < length; ++i) text[static_cast<std::size_t>(i - from)] = work[static_cast<std::size_t>(i)] ? work[static_cast<std::size_t>(i)] : ' ';
  screen.write_at(column + from, row, std::string_view(text.data(), static_cast<std::size_t>(length - from)));
}

// Working copy up to its first zero character.
void draw_to_terminator(Screen& screen, int row, int column, const WorkingCopy& work) {
  screen.write_at(column, row, std::string_view(work.data(), std::strlen(work.data())));
}

// Skips leading blanks and stops at the first character that is no digit; a field without digits
// counts as 0.
long read_whole_number(const WorkingCopy& work, int length) {
  int i = 0;
  while (i < length && work[static_cast<std::size_t>(i)] == ' ') ++i;
  long v = 0;
  while (i < length && work[static_cast<std::size_t>(i)] >= '0' && work[static_cast<std::size_t>(i)] <= '9') {
    // Once v has nine digits, further ones are passed over, which keeps it inside a 32-bit long.
    if (v < 100000000L) v = v * 10 + (work[static_cast<std::size_t>(i)] - '0');
    ++i;
  }
  return v;
}

// Largest multiple of step below v (strictly).
long multiple_below(long v, long step) {
  // With step 5, 12 goes to 10 and 10 goes to 5; 0 takes the floor division below and gives -5.
  if (v > 0 && v % step != 0) return (v / step) * step;
  if (v > 0) return v - step;
  // v <= 0: floor division keeps "strictly below" for negative values too.
  long q = v / step;
  if (q * step >= v) --q;
  return q * step;
}

// Moves to the neighbouring multiple instead of adding step: with step 5, 12 goes up to 15 or down
// to 10. Going down stops at 0.
long step_plain(long v, long step, bool plus) {
  if (plus) return (v / step + 1) * step;
  const long down = multiple_below(v, step);
  return down < 0 ? 0 : down;
}

// With zero_allowed, 0 is an extra stop between maximum and minimum, even when it lies below the
// minimum.
struct Bounds {
  long minimum;
  long maximum;
  bool zero_allowed;
};

// Example with step 5, range 10 to 50 and zero allowed: plus takes 50 to 55, which becomes 0, and
// the next plus gives 10. Minus takes 10 to 5, which becomes 0, then 0 to -5, which becomes 50.
long step_bounded(long v, long step, bool plus, const Bounds& b) {
  if (plus) {
    v = (v / step == 0) ? (b.minimum / step) * step : (v / step + 1) * step;
  } else {
    v = multiple_below(v, step);
  }
  if (v < b.minimum) {
    v = (b.zero_allowed && v >= 0) ? 0 : b.maximum;
  } else if (v > b.maximum) {
    v = plus ? (b.zero_allowed ? 0 : b.minimum) : b.maximum;
  }
  return v;
}

void write_stepped_number(Screen& screen, int row, int column, int length, WorkingCopy& work, long v, long step) {
  char digits[32];
  auto format = [&](long value) {
    return std::snprintf(digits, sizeof digits, length == 6 ? "%06ld" : "%ld", value);
  };
  // snprintf returns the width needed, so a number too wide for the field falls back one step: 995
  // plus 5 in a 3-character field stays 995.
  if (format(v) > length) format(v - step);
  screen.blank_at(column, row, length);
  work.fill(0);
  std::memcpy(work.data(), digits, std::strlen(digits) < kWorkingSize ? std::strlen(digits) : kWorkingSize);
  draw_to_terminator(screen, row, column, work);
}

// Reads the next key with the cursor at (column, row). F1 and Esc end every
// line editor alike, with the cursor hidden: their result is in `ended`.
KeyCode read_edit_key(Screen& screen, int column, int row, std::optional<EditResult>& ended) {
  screen.move_cursor(column, row);
  const KeyCode k = screen.read_key();
  if (k == key::kF1) ended = EDIT_F1;
  if (k == key::kEsc) ended = EDIT_CANCELLED;
  if (ended) screen.set_cursor(Console::CursorShape::Hidden);
  return k;
}

// Enter, or the last position typed: the edited text goes to the caller's buffer.
EditResult take_text(Screen& screen, const WorkingCopy& work, int length, char* buffer) {
  // Adds no terminator; zeros left behind a stepped number reach the caller's buffer as they are.
  std::memcpy(buffer, work.data(), static_cast<std::size_t>(length));
  screen.set_cursor(Console::CursorShape::Hidden);
  return EDIT_ACCEPTED;
}

// Right on the last position accepts the field just as typing there does. Plus and minus step the
// value only when step is not 0; in text mode they are written like other characters.
EditResult run_line_editor(Screen& screen, int step, int row, int column, int length, bool capitals, char* buffer,
                           const std::optional<Bounds>& bounds, bool first_character_replaces) {
  if (!position_fits(row, column, length) || length < 1) return EDIT_BAD_POSITION;
  WorkingCopy work{};
  std::memcpy(work.data(), buffer, static_cast<std::size_t>(length));
  // Drawing stops at the first zero character, so the field is blanked beforehand to leave nothing
  // old behind it.
  screen.blank_at(column, row, length);
  draw_to_terminator(screen, row, column, work);
  screen.set_cursor(Console::CursorShape::Block);

  int index = 0;
  // Cleared by the first key that moves the cursor or changes the text.
  bool untouched = first_character_replaces;
  while (index < length) {
    std::optional<EditResult> ended;
    const KeyCode k = read_edit_key(screen, column + index, row, ended);
    if (ended) return *ended;
    if (k == key::kEnter) break;
    const bool first_key = untouched;
    untouched = false;
    if (k == key::kLeft) {
      if (index > 0) --index;
    } else if (k == key::kRight) {
      ++index;
    } else if (k == key::kBackspace) {
      if (index > 0) {
        // Closes the gap from the right: with the cursor on C in ABCD, Backspace gives ACD and a
        // blank.
        for (int i = index; i < length; ++i) work[static_cast<std::size_t>(i - 1)] = work[static_cast<std::size_t>(i)];
        work[static_cast<std::size_t>(length - 1)] = ' ';
        --index;
        draw_range(screen, row, column, work, index, length);
      }
    } else if (k == key::kDelete) {
      for (int i = index + 1; i < length; ++i) work[static_cast<std::size_t>(i - 1)] = work[static_cast<std::size_t>(i)];
      work[static_cast<std::size_t>(length - 1)] = ' ';
      draw_range(screen, row, column, work, index, length);
    } else if (step != 0 && (is_plus(k) || is_minus(k))) {
      const long v = read_whole_number(work, length);
      const long stepped = bounds ? step_bounded(v, step, is_plus(k), *bounds) : step_plain(v, step, is_plus(k));
      write_stepped_number(screen, row, column, length, work, stepped, step);
    } else {
      char c = key_char(k);
      bool taken;
      if (step == 0) {
        taken = c >= 0x20 && c <= 0x7D;
        if (taken && capitals && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      } else {
        taken = c >= '0' && c <= '9';
      }
      if (!taken) {
        untouched = first_key;  // an ignored key changes nothing
      } else {
        if (first_key) {
          // index is still 0 here, because a key that could have moved it would have cleared
          // untouched.
          std::fill_n(work.begin(), length, ' ');
          screen.blank_at(column, row, length);
        }
        work[static_cast<std::size_t>(index)] = c;
        screen.write_at(column + index, row, std::string_view(&c, 1));
        ++index;
      }
    }
  }
  return take_text(screen, work, length, buffer);
}

}  // namespace

EditResult edit_field(Screen& screen, int step, int row, int column, int length, bool capitals, char* buffer) {
  return run_line_editor(screen, step, row, column, length, capitals, buffer, std::nullopt, false);
}

EditResult edit_replaceable_field(Screen& screen, int row, int column, int length, bool capitals, char* buffer) {
  return run_line_editor(screen, 0, row, column, length, capitals, buffer, std::nullopt, true);
}

EditResult edit_bounded_field(Screen& screen, int step, int row, int column, int length, bool capitals, char* buffer,
                              std::int32_t minimum, std::int32_t maximum, bool zero_allowed) {
  // Step 0 would select text mode, and the stepping divides by step.
  if (step <= 0) step = 1;
  return run_line_editor(screen, step, row, column, length, capitals, buffer, Bounds{minimum, maximum, zero_allowed}, false);
}

namespace {

long next_multiple_above(long n, long m) {
  long q = n / m;
  if (n < 0 && q * m != n) --q;  // floor
  return (q + 1) * m;
}

long last_multiple_below(long n, long m) {
  long q = n / m;
  if (n < 0 && q * m != n) --q;  // floor
  return (q * m == n) ? n - m : q * m;
}

double step_decimal(double x, int length, int decimals, bool plus, double minimum, double maximum, bool zero_allowed) {
  double y;
  if (length == 9) {
    // Counts in units of 0.00001; the added 0.1 keeps a product just under a whole number from
    // being cut to the one below.
    const long n = static_cast<long>(x * 100000 + 0.1);
    // The nearer multiple wins: 146.00000 is 14600000, followed by 14600625 and 14600500, so it
    // steps to 146.00500 and from there to 146.00625.
    const long stepped = plus ? std::min(next_multiple_above(n, 625), next_multiple_above(n, 500))
                              : std::max(last_multiple_below(n, 625), last_multiple_below(n, 500));
    y = static_cast<double>(stepped) / 100000;
  } else {
    double scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    const long n = static_cast<long>(x * scale + 0.1) + (plus ? 1 : -1);
    y = static_cast<double>(n) / scale;
  }
  // Plus from below the range enters it at the minimum, which leaves the next test to minus.
  if (plus && y < minimum) y = minimum;
  if (y < minimum) {
    y = zero_allowed ? (y >= 0 ? 0 : maximum) : maximum;
  } else if (y > maximum) {
    y = plus ? (zero_allowed ? 0 : minimum) : maximum;
  }
  // A negative result, or one with too many digits before the point, is dropped and the value
  // stays.
  if (y < 0 || (length == 9 && y >= 1000) || (length != 9 && y >= 10000)) return x;
  return y;
}

}  // namespace

EditResult edit_decimal_field(Screen& screen, int row, int column, int length, int point_position, char* buffer,
                              double minimum, double maximum, bool zero_allowed) {
  if (!position_fits(row, column, length) || length < 1) return EDIT_BAD_POSITION;
  // At least one digit must stand on each side of the point, so that move can skip it without
  // leaving the field.
  if (point_position <= 1 || point_position >= length) return EDIT_BAD_POSITION;
  // Length 9 with the point at 4 gives offset 3 and 5 decimals, as in 146.00000.
  const int point = point_position - 1;
  const int decimals = length - point_position;
  WorkingCopy work{};
  std::memcpy(work.data(), buffer, static_cast<std::size_t>(length));
  work[static_cast<std::size_t>(point)] = '.';
  draw_to_terminator(screen, row, column, work);
  screen.set_cursor(Console::CursorShape::Block);

  int index = 0;
  auto move = [&](int direction) {
    index += direction;
    if (index == point) index += direction;
  };
  while (index >= 0 && index < length) {
    std::optional<EditResult> ended;
    const KeyCode k = read_edit_key(screen, column + index, row, ended);
    if (ended) return *ended;
    if (k == key::kEnter) break;
    // Backspace erases nothing here: closing a gap would shift digits across the fixed point.
    if (k == key::kLeft || k == key::kBackspace) {
      if (index > 0) move(-1);
    } else if (k == key::kRight) {
      move(+1);
    } else if (is_plus(k) || is_minus(k)) {
      const double x = std::atof(work.data());
      const double y = step_decimal(x, length, decimals, is_plus(k), minimum, maximum, zero_allowed);
      char text[64];
      std::snprintf(text, sizeof text, length == 9 ? "%09.5lf" : "%6.1lf", y);
      const std::size_t n = std::strlen(text);
      std::memcpy(work.data(), text, n < kWorkingSize ? n : kWorkingSize);
      work[static_cast<std::size_t>(point)] = '.';
      draw_range(screen, row, column, work, 0, length);
    } else {
      const char c = key_char(k);
      if (c >= '0' && c <= '9') {
        work[static_cast<std::size_t>(index)] = c;
        screen.write_at(column + index, row, std::string_view(&c, 1));
        move(+1);
      }
    }
  }
  return take_text(screen, work, length, buffer);
}

}  // namespace kv570
