#include "pages/side_key_page.h"

#include <algorithm>
#include <string_view>

#include "console/catalogues.h"
#include "console/prompts.h"
#include "pages/page_header.h"

namespace kv570 {

namespace {

constexpr std::size_t kKeys = kSideKeys;

bool is_momentary(std::size_t slot) { return slot < kKeys; }
std::size_t key_of(std::size_t slot) { return slot % kKeys; }

constexpr int kPromptKeyFunction = 132;

// Screen texts of the slot codes, all nine characters wide.
constexpr std::array<std::string_view, 8> kFunctionTexts = {"OFF      ", "MONITOR  ", "CALL     ", "EMERGENCY",
                                                            "H/L      ", "SCAN     ", "SCRAMBLER", "OFF      "};

std::string function_text(int code) {
  // A code no screen offers (only from loaded data) is shown blank.
  if (code < 0 || static_cast<std::size_t>(code) >= kFunctionTexts.size()) return std::string(9, ' ');
  return std::string(kFunctionTexts[static_cast<std::size_t>(code)]);
}

constexpr std::array<std::string_view, 13> kRadioDrawing = {
    "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF",
    "\xB3         \xB3",
    "\xB3         \xB3",
    "\xB3         \xB3",
    "\xB3         \xB3",
    "\xB3 \xDA\xC4\xC4\xC4\xC4\xC4\xBF \xB3",
    "\xB3 \xB3     \xB3 \xB3",
    "\xB3 \xB3 PTT \xB3 \xB3",
    "\xB3 \xB3     \xB3 \xB3",
    "\xB3 \xC0\xC4\xC4\xC4\xC4\xC4\xD9 \xB3",
    "\xB3         \xB3",
    "\xB3         \xB3",
    "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9",
};
constexpr std::string_view kKeyMarkTop = "\xDA\xC4\xC4\xC4\xC4\xC4\xBF";
constexpr std::string_view kKeyMarkBottom = "\xC0\xC4\xC4\xC4\xC4\xC4\xD9";

// Row of each key's mark (top line), label and value.
constexpr std::array<int, kKeys> kKeyRows = {6, 8, 15};

struct SlotPlace {
  int row;
  int label_column;
  std::string_view label;
  int value_column;
};

SlotPlace place_of(std::size_t slot) {
  const int row = kKeyRows[key_of(slot)];
  return is_momentary(slot) ? SlotPlace{row, 20, "MOMENTARY :", 32} : SlotPlace{row, 48, "PRESS AND HOLD :", 65};
}

std::size_t slot_of(int item) { return static_cast<std::size_t>(item - 1); }

class SideKeyPage : public TablePage {
 public:
  explicit SideKeyPage(PageContext& context) : TablePage(context, 7), slots_(load_side_key_slots(data_.side_keys)) {
    // Items 1..3 are the MOMENTARY slots, 4..6 the PRESS AND HOLD slots.
    moves_ = ordered_moves({1, 2, 3, 4, 5, 6});
    for (int item = 1; item <= 3; ++item) {
      moves_.push_back({item, key::kRight, item + 3, {}});
      moves_.push_back({item + 3, key::kLeft, item, {}});
    }
  }

  void draw() override {
    draw_page_frame(screen_, number());
    screen_.set_attribute(kHeadingAttribute);
    screen_.write_at(1, 4, "< SIDE KEY SELECT >");
    screen_.select(Screen::Role::Normal);
    for (std::size_t line = 0; line < kRadioDrawing.size(); ++line) {
      screen_.write_at(3, 5 + static_cast<int>(line), kRadioDrawing[line]);
    }
    screen_.write_at(16, 19, "DOUBLE ASSIGNMENT OF SCRAMBLER AND CALL IS NOT ALLOWED");
    for (std::size_t slot = 0; slot < kSideKeySlots; ++slot) draw_mark_and_label(slot);
    update_remaining_counters(screen_, data_);
    draw_values();
  }

  void draw_cursor(int item, bool highlighted) override {
    screen_.select(highlighted ? Screen::Role::Highlight : Screen::Role::Normal);
    draw_mark_and_label(slot_of(item));
  }

  int on_enter(int item) override {
    const std::size_t slot = slot_of(item);
    const std::uint8_t code = slots_[slot];
    if (const Verdict locked = locked_slot_refusal(slots_, slot); !locked.accepted()) {
      show_message(screen_, locked.message);
      return item;
    }
    const SlotPlace place = place_of(slot);
    ChoiceField field{kPromptKeyFunction, {}, place.value_column, place.row, {}};
    field.choices.text = function_text;
    field.choices.step_left = [this, slot](int v) {
      return step_side_key_function(slots_, slot, static_cast<std::uint8_t>(v), false);
    };
    field.choices.step_right = [this, slot](int v) {
      return step_side_key_function(slots_, slot, static_cast<std::uint8_t>(v), true);
    };
    field.accept = [this, slot, code](int chosen) {
      if (chosen == code) return kAcceptedVerdict;
      return side_key_refusal(data_, slots_, slot, static_cast<std::uint8_t>(chosen));
    };
    const auto chosen = run_choice_editor(screen_, field, code);
    if (chosen && *chosen != code) {
      assign_side_key_function(slots_, slot, static_cast<std::uint8_t>(*chosen));
      screen_.select(Screen::Role::Normal);
      for (std::size_t s = 0; s < kSideKeySlots; ++s) draw_mark_and_label(s);
      draw_values();
    }
    return item;
  }

  // Esc and Page Up keep the working form.
  void on_leave() override { store_side_key_slots(slots_, data_.side_keys); }

 private:
  void draw_mark_and_label(std::size_t slot) {
    const SlotPlace place = place_of(slot);
    screen_.write_at(5, place.row, kKeyMarkTop);
    screen_.write_at(5, place.row + 1, kKeyMarkBottom);
    screen_.write_at(place.label_column, place.row, place.label);
  }

  void draw_values() {
    screen_.select(Screen::Role::Normal);
    for (std::size_t slot = 0; slot < kSideKeySlots; ++slot) {
      const SlotPlace place = place_of(slot);
      screen_.write_at(place.value_column, place.row, function_text(slots_[slot]));
    }
  }

  SideKeySlots slots_;
};

}  // namespace

std::unique_ptr<Page> make_side_key_page(PageContext& context) { return std::make_unique<SideKeyPage>(context); }

}  // namespace kv570
