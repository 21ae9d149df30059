/*
 * Runs the key loop in which the user picks an integer value on the entry line, and builds the
 * choice lists that describe such values. Left and Right go through step_choice, the list's text
 * function gives the words, and Enter asks the field's rule for a verdict. The editor stores
 * nothing itself: the caller receives the chosen value.
 */
#include "pages/choice_editor.h"

#include <vector>

#include "console/prompts.h"

namespace kv570 {

// A step function of the list wins over two_choice, which wins over stepping by one. A value
// outside the range is brought back in: with 1 to 6, Right from 6 or 0 gives 1, and Left from 1 or
// 9 gives 6.
int step_choice(const ChoiceList& choices, int value, bool right) {
  if (right && choices.step_right) return choices.step_right(value);
  if (!right && choices.step_left) return choices.step_left(value);
  if (choices.two_choice) return right ? choices.maximum : choices.minimum;
  if (right) return value >= choices.maximum || value < choices.minimum ? choices.minimum : value + 1;
  return value <= choices.minimum || value > choices.maximum ? choices.maximum : value - 1;
}

void draw_choice_value(Screen& screen, const ChoiceList& choices, int value, int column, int row) {
  if (choices.value_width > 0) screen.blank_at(column, row, choices.value_width);
  screen.write_at(column, row, choices.text(value));
}

std::optional<int> run_choice_editor(Screen& screen, const ChoiceField& field, int value) {
  show_prompt(screen, field.prompt);
  screen.select(Screen::Role::Highlight);
  int working = value;
  for (;;) {
    if (field.choices.entry_width > 0) screen.blank_at(10, 24, field.choices.entry_width);
    screen.write_at(10, 24, field.choices.text(working));
    const KeyCode k = screen.read_key();
    if (k == key::kLeft || k == key::kRight) {
      working = step_choice(field.choices, working, k == key::kRight);
    } else if (k == key::kEnter) {
      // A field without a rule accepts any value.
      const Verdict verdict = field.accept ? field.accept(working) : kAcceptedVerdict;
      if (verdict.accepted()) {
        screen.select(Screen::Role::Normal);
        if (field.shows_value) draw_choice_value(screen, field.choices, working, field.value_column, field.value_row);
        show_prompt(screen, kPromptBlank);
        return working;
      }
      if (verdict.refusal == Refusal::kMessage) {
        show_message(screen, verdict.message);
      } else if (verdict.refusal == Refusal::kDeclined) {
        show_prompt(screen, field.prompt);
      } else {
        // A refusal the user is not told of would leave Enter without effect
        // and only Esc as a way out: the editor ends, the field unchanged.
        show_prompt(screen, kPromptBlank);
        return std::nullopt;
      }
      // The message or prompt may have been written in another role, so highlighting is selected
      // again before the entry text is redrawn.
      screen.select(Screen::Role::Highlight);
    } else if (k == key::kEsc) {
      show_prompt(screen, kPromptBlank);
      return std::nullopt;
    }
  }
}

}  // namespace kv570

#include <cstdio>

namespace kv570 {

ChoiceList two_choices(const char* first, const char* second) {
  ChoiceList c;
  c.minimum = 0;
  c.maximum = 1;
  c.two_choice = true;
  // Only the pointers are captured, so both texts must outlive the list, as string literals do.
  // Values other than 0 and 1 give an empty text.
  c.text = [first, second](int v) { return std::string(v == 0 ? first : v == 1 ? second : ""); };
  return c;
}

ChoiceList off_on_choices() { return two_choices("OFF", "ON "); }

ChoiceList list_choices(std::initializer_list<const char*> texts) {
  ChoiceList c;
  c.minimum = 0;
  c.maximum = static_cast<int>(texts.size()) - 1;
  // The texts are copied because the initializer list's array does not live as long as the list
  // returned.
  std::vector<std::string> copy(texts.begin(), texts.end());
  c.text = [copy](int v) { return v >= 0 && static_cast<std::size_t>(v) < copy.size() ? copy[static_cast<std::size_t>(v)] : std::string(); };
  return c;
}

ChoiceList number_choices(int minimum, int maximum, int width, std::function<std::string(int)> text) {
  ChoiceList c;
  c.minimum = minimum;
  c.maximum = maximum;
  c.entry_width = width;
  c.value_width = width;
  c.text = std::move(text);
  return c;
}

std::string format_number(const char* format, int value) {
  char buffer[32];
  // Longer results are cut to 31 characters.
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

std::string format_real(const char* format, double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

}  // namespace kv570
