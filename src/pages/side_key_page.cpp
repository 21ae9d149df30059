#include "pages/side_key_page.h"

#include <algorithm>
#include <string_view>

#include "console/catalogues.h"
#include "console/prompts.h"
#include "pages/page_header.h"
#include "model/side_key_rules.h"

namespace kv570 {

namespace {

constexpr std::size_t kKeys = 3;

bool is_momentary(std::size_t slot) { return slot < kKeys; }
std::size_t key_of(std::size_t slot) { return slot % kKeys; }
// The slot of the other press of the same key.
std::size_t other_slot(std::size_t slot) { return is_momentary(slot) ? slot + kKeys : slot - kKeys; }

// The functions offered on each kind of press, in the order Right steps through them.
constexpr std::array<std::uint8_t, 5> kMomentaryChoices = {KEY_OFF, KEY_CALL, KEY_EMERGENCY, KEY_HL, KEY_SCAN};
constexpr std::array<std::uint8_t, 3> kPressAndHoldChoices = {KEY_OFF, KEY_MONITOR, kSlotScrambler};

bool held_by_other_slot(const SideKeySlots& slots, std::size_t slot, std::uint8_t code) {
  for (std::size_t i = 0; i < kSideKeySlots; ++i) {
    if (i != slot && slots[i] == code) return true;
  }
  return false;
}

bool is_monitor_or_call(std::uint8_t code) { return code == KEY_MONITOR || code == KEY_CALL; }

bool has_emergency_channel(const ProgramData& data) {
  return std::any_of(data.group.channels.begin(), data.group.channels.end(),
                     [](const ChannelData& channel) { return channel.emergency_channel != 0; });
}

}  // namespace

SideKeySlots load_side_key_slots(const SideKeyData& keys) {
  SideKeySlots slots{};
  for (std::size_t k = 0; k < kKeys; ++k) {
    const std::uint8_t function = keys.key_function[k];
    if (function == KEY_MONITOR) {
      slots[k] = kSlotLocked;
      slots[k + kKeys] = KEY_MONITOR;
    } else if (function == KEY_CALL) {
      slots[k] = KEY_CALL;
      slots[k + kKeys] = kSlotLocked;
    } else {
      slots[k] = function;
      slots[k + kKeys] = KEY_OFF;
    }
  }
  if (keys.scrambler_key >= 1 && keys.scrambler_key <= kKeys) slots[keys.scrambler_key - 1 + kKeys] = kSlotScrambler;
  return slots;
}

void store_side_key_slots(const SideKeySlots& slots, SideKeyData& keys) {
  keys.scrambler_key = 0;
  keys.key_function = {KEY_OFF, KEY_OFF, KEY_OFF};
  for (std::size_t slot = 0; slot < kSideKeySlots; ++slot) {
    const std::uint8_t code = slots[slot];
    if (code == KEY_OFF || code == kSlotLocked) continue;
    if (code == kSlotScrambler) {
      keys.scrambler_key = static_cast<std::uint8_t>(key_of(slot) + 1);
    } else {
      keys.key_function[key_of(slot)] = code;
    }
  }
}

std::uint8_t step_side_key_function(const SideKeySlots& slots, std::size_t slot, std::uint8_t code, bool right) {
  const std::uint8_t* choices = is_momentary(slot) ? kMomentaryChoices.data() : kPressAndHoldChoices.data();
  const std::size_t count = is_momentary(slot) ? kMomentaryChoices.size() : kPressAndHoldChoices.size();
  // A code the kind does not offer (only from loaded data) steps as from OFF.
  std::size_t position = static_cast<std::size_t>(std::find(choices, choices + count, code) - choices) % count;
  do {
    position = right ? (position + 1) % count : (position + count - 1) % count;
  } while (choices[position] != KEY_OFF && held_by_other_slot(slots, slot, choices[position]));
  return choices[position];
}

int side_key_refusal(const ProgramData& data, const SideKeySlots& slots, std::size_t slot, std::uint8_t code) {
  const std::uint8_t other = slots[other_slot(slot)];
  if (code != KEY_OFF && held_by_other_slot(slots, slot, code)) return msg::kDoubleAssignment;
  if (is_monitor_or_call(code) && other == kSlotScrambler) return msg::kCallInhibitedByScrambler;
  if (code == KEY_MONITOR && other != KEY_OFF && other != kSlotLocked) return msg::kMonitorWithNoMomentary;
  if (code == KEY_EMERGENCY && !has_emergency_channel(data)) return msg::kSetEmergencyChannel;
  if (code == KEY_SCAN) {
    if (data.scan.scan_type == SCAN_DISABLE) return msg::kScanTypeDisabled;
    if (count_scan_members(data) < 2) return msg::kSetScanMemoryMore;
  }
  if (code == kSlotScrambler) {
    if (data.common.voice_scrambler == 0) return msg::kSetVoiceScrambler;
    if (is_monitor_or_call(other)) return msg::kCallInhibitedByScrambler;
  }
  return 0;
}

void assign_side_key_function(SideKeySlots& slots, std::size_t slot, std::uint8_t code) {
  slots[slot] = code;
  // MOMENTARY slots against their PRESS AND HOLD slots first, then the other way round.
  for (std::size_t s = 0; s < kSideKeySlots; ++s) {
    std::uint8_t& other = slots[other_slot(s)];
    switch (slots[s]) {
      case KEY_OFF:
        if (other == kSlotLocked) other = KEY_OFF;
        break;
      case KEY_MONITOR:
      case KEY_CALL:
        other = kSlotLocked;
        break;
      case KEY_EMERGENCY:
      case KEY_HL:
      case KEY_SCAN:
        if (other != kSlotScrambler) other = KEY_OFF;
        break;
      case kSlotScrambler:
        if (is_monitor_or_call(other) || other == kSlotLocked) other = KEY_OFF;
        break;
      case kSlotLocked:
        if (other == kSlotLocked) {
          other = KEY_OFF;
          slots[s] = KEY_OFF;
        }
        break;
      default:
        break;
    }
  }
}

namespace {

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
    if (code == kSlotLocked) {
      show_message(screen_, is_momentary(slot) ? msg::kInhibitedByPressAndHold : msg::kInhibitedByMomentary);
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
      return chosen == code ? kAccepted : side_key_refusal(data_, slots_, slot, static_cast<std::uint8_t>(chosen));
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
