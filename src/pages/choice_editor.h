#pragma once

#include <functional>
#include <optional>
#include <string>

#include "console/screen.h"
#include "model/verdict.h"

namespace kv570 {

// How a field's values are offered and shown: an integer value, stepped with
// Left and Right, and the text of each value.
struct ChoiceList {
  int minimum = 0;
  int maximum = 1;
  // Text of a value, on the entry line and at the field's place on the page.
  std::function<std::string(int)> text;
  // Columns blanked before the text is written (numbers); 0 for list texts,
  // which are blank-padded to one width.
  int entry_width = 0;
  int value_width = 0;
  // Two choices: Left selects the minimum, Right the maximum. Otherwise Left
  // and Right step down and up, wrapping around at the ends.
  bool two_choice = false;
  // Stepping of its own instead of the rules above (for example a choice
  // that is locked while the channel does not transmit).
  std::function<int(int)> step_left;
  std::function<int(int)> step_right;
};

struct ChoiceField {
  int prompt = 0;
  ChoiceList choices;
  int value_column = 0;
  int value_row = 0;
  // The rule on Enter. A refusal with a message shows it, and a question the
  // rule asked and was answered no shows the prompt again; choosing goes on.
  // Any other refusal ends the editor as Esc does.
  std::function<Verdict(int)> accept;
  // False when the page itself shows what the stored choice means (the editor
  // then leaves the value position alone).
  bool shows_value = true;
};

// Runs the choice-field editor on the entry line, starting from `value`.
// Enter (with the rule met) writes the text at the field's place (unless the
// page shows the value itself) and returns the chosen value; Esc, or a
// refusal without a message, returns nullopt. Either way the prompt area is
// blanked.
std::optional<int> run_choice_editor(Screen& screen, const ChoiceField& field, int value);

// The value as the page shows it at (column, row), blanking value_width first.
void draw_choice_value(Screen& screen, const ChoiceList& choices, int value, int column, int row);

// Left / Right on a choice list.
int step_choice(const ChoiceList& choices, int value, bool right);

}  // namespace kv570

namespace kv570 {

// Common choice lists.
ChoiceList off_on_choices();  // "OFF", "ON "
ChoiceList two_choices(const char* first, const char* second);
ChoiceList list_choices(std::initializer_list<const char*> texts);  // wraps around
// minimum..maximum with wrap, shown through `format` ("%d" and the like) of `shown(value)`.
ChoiceList number_choices(int minimum, int maximum, int width, std::function<std::string(int)> text);
std::string format_number(const char* format, int value);
std::string format_real(const char* format, double value);

}  // namespace kv570
