#include "pages/side_key_page.h"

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

// Where each press stands: its label's column and width, and its value's column.
struct SlotPlace {
  int row;
  int label_column;
  int label_width;
  int value_column;
};

SlotPlace place_of(std::size_t slot) {
  const int row = kKeyRows[key_of(slot)];
  return is_momentary(slot) ? SlotPlace{row, 20, 10, 32} : SlotPlace{row, 48, 15, 65};
}

constexpr int kFunctionWidth = 9;

// The slot's functions nine wide; Left and Right step through those the
// press offers that no other press holds.
ChoiceList function_choices(const Setting& setting, const ProgramData& data, std::size_t slot) {
  ChoiceList c = word_choices(setting);
  c.text = [words = c.text](int code) {
    // A code no screen offers (only from a loaded program) is shown blank.
    std::string text = words(code);
    text.resize(kFunctionWidth, ' ');
    return text;
  };
  c.step_left = [&data, slot](int code) {
    return step_side_key_function(load_side_key_slots(data.side_keys), slot, static_cast<std::uint8_t>(code), false);
  };
  c.step_right = [&data, slot](int code) {
    return step_side_key_function(load_side_key_slots(data.side_keys), slot, static_cast<std::uint8_t>(code), true);
  };
  return c;
}

int item_of(std::size_t slot) { return static_cast<int>(slot) + 1; }
std::size_t slot_of(int item) { return static_cast<std::size_t>(item - 1); }

class SideKeyPage : public TablePage {
 public:
  // Items 1..3 are the MOMENTARY presses, 4..6 the PRESS AND HOLD presses.
  explicit SideKeyPage(PageContext& context) : TablePage(context, 7) {
    for (std::size_t slot = 0; slot < kSideKeySlots; ++slot) {
      const Setting& setting = catalogue_setting(SettingSection::kSideKey, item_of(slot));
      const SlotPlace place = place_of(slot);
      items_.push_back(catalogue_item(setting, data_,
                                      {place.label_column, place.row, place.label_width, kPromptKeyFunction,
                                       place.value_column},
                                      function_choices(setting, data_, slot)));
    }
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
    for (const PageItem& item : items_) draw_mark_and_label(item);
    update_remaining_counters(screen_, data_);
    draw_values();
  }

  void draw_cursor(int item, bool highlighted) override {
    screen_.select(highlighted ? Screen::Role::Highlight : Screen::Role::Normal);
    draw_mark_and_label(find_item(items_, item));
  }

  // A press locked by the other press of its key is not edited.
  int on_enter(int item) override {
    const Verdict locked = locked_slot_refusal(load_side_key_slots(data_.side_keys), slot_of(item));
    if (!locked.accepted()) {
      show_message(screen_, locked.message);
      return item;
    }
    return TablePage::on_enter(item);
  }

  // Leaving keeps the keys as the page shows them (a loaded program's
  // combinations the page cannot show are settled).
  void on_leave() override { store_side_key_slots(load_side_key_slots(data_.side_keys), data_.side_keys); }

 protected:
  // The locks of the other presses may have changed.
  void after_store(int /*number*/, int old_value, int new_value) override {
    if (new_value == old_value) return;
    screen_.select(Screen::Role::Normal);
    for (const PageItem& item : items_) draw_mark_and_label(item);
    draw_values();
  }

 private:
  void draw_mark_and_label(const PageItem& item) {
    screen_.write_at(5, item.label_row, kKeyMarkTop);
    screen_.write_at(5, item.label_row + 1, kKeyMarkBottom);
    draw_label(item);
  }

  void draw_values() {
    screen_.select(Screen::Role::Normal);
    for (const PageItem& item : items_) draw_value(item);
  }
};

}  // namespace

std::unique_ptr<Page> make_side_key_page(PageContext& context) { return std::make_unique<SideKeyPage>(context); }

}  // namespace kv570
