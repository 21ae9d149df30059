#pragma once

#include "console/key_codes.h"
#include "console/screen.h"

namespace kv570 {

enum ConfirmResult { CONFIRM_INVALID = 0, CONFIRM_YES = 1, CONFIRM_NO = 2, CONFIRM_CANCELLED = 3 };

// Prompt 0 blanks the whole prompt area (rows 22 to 24).
inline constexpr int kPromptBlank = 0;
inline constexpr int kPromptAreYouSure = 1;

// Writes prompt `number` at (2, 23) in the normal attribute.
void show_prompt(Screen& screen, int number);
// Message box: tone, message at (2, 22), one key, line blanked; returns the key.
// Number 0 only blanks the message line.
KeyCode show_message(Screen& screen, int number);
// "Are You Sure (Y/N)?" answered with one character on the entry line.
ConfirmResult confirm_yes_no(Screen& screen);
// Asks until the answer is Y, N or Esc.
ConfirmResult confirm_until_answered(Screen& screen);

}  // namespace kv570
