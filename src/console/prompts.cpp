/*
 * Writes prompts on row 23 and messages on row 22, and builds the yes/no question from both plus a
 * one-character field on row 24. These functions change the screen's current attribute, so callers
 * select their own before drawing on.
 */
#include "console/prompts.h"

#include <string>

#include "console/catalogues.h"
#include "console/line_editor.h"

namespace kv570 {

namespace {
const std::string kBlankLine(79, ' ');
}

void show_prompt(Screen& screen, int number) {
  screen.select(Screen::Role::Normal);
  if (number < 0 || static_cast<std::size_t>(number) >= kPromptCount) return;
  screen.write_at(2, 23, kPrompts[static_cast<std::size_t>(number)]);
  if (number == kPromptBlank) {
    screen.write_at(2, 22, kBlankLine);
    screen.write_at(2, 24, kBlankLine);
  }
}

KeyCode show_message(Screen& screen, int number) {
  // A number out of range is treated like no message: no tone, no wait for a key, and Highlight
  // stays selected.
  if (number == msg::kNone || number < 0 || static_cast<std::size_t>(number) >= kMessageCount) {
    screen.select(Screen::Role::Message);
    screen.write_at(2, 22, kBlankLine);
    screen.select(Screen::Role::Highlight);
    return 0;
  }
  screen.sound_tone(700, 100);
  screen.select(Screen::Role::Message);
  screen.write_at(2, 22, kMessages[static_cast<std::size_t>(number)]);
  screen.select(Screen::Role::Normal);
  const KeyCode key = screen.read_key();
  screen.blank_at(2, 22, 78);
  return key;
}

ConfirmResult confirm_yes_no(Screen& screen) {
  screen.select(Screen::Role::Normal);
  show_prompt(screen, kPromptAreYouSure);
  // Starts as zero, so Enter without a character matches neither letter and counts as invalid, as
  // F1 does.
  char answer[1] = {0};
  const EditResult edit = edit_field(screen, 0, 24, 10, 1, true, answer);
  ConfirmResult result = CONFIRM_INVALID;
  if (edit == EDIT_CANCELLED) {
    result = CONFIRM_CANCELLED;
  } else if (edit == EDIT_ACCEPTED && (answer[0] == 'Y' || answer[0] == 'y')) {
    result = CONFIRM_YES;
  } else if (edit == EDIT_ACCEPTED && (answer[0] == 'N' || answer[0] == 'n')) {
    result = CONFIRM_NO;
  }
  // An invalid answer waits for a key here, before confirm_until_answered asks again.
  show_message(screen, result == CONFIRM_INVALID ? msg::kInputError : msg::kNone);
  return result;
}

ConfirmResult confirm_until_answered(Screen& screen) {
  ConfirmResult result;
  do {
    result = confirm_yes_no(screen);
  } while (result == CONFIRM_INVALID);
  return result;
}

}  // namespace kv570
