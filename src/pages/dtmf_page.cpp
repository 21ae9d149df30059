#include "pages/dtmf_page.h"

#include <algorithm>
#include <string_view>

#include "console/catalogues.h"
#include "console/line_editor.h"
#include "console/prompts.h"
#include "model/dtmf_rules.h"

namespace kv570 {

namespace {

enum Item {
  kDtmfSpeed = 1,
  kFirstToneDelay = 2,
  kHoldTime = 3,
  kTxToneEnable = 4,
  kIdMemory1 = 5,
  kIdMemory4 = 8,
  kEmergencyBeep = 9,
  kEmergencySwTimer = 10,
};

constexpr int kLeftLabel = 3;
constexpr int kLeftValue = 26;
constexpr int kRightLabel = 40;
constexpr int kRightValue = 71;
constexpr int kIdMemoryFirstRow = 15;
constexpr int kIdMemoryFieldLength = static_cast<int>(kIdMemoryDigits);
constexpr int kPromptIdMemory = 117;

// The emergency switch timer is offered in whole seconds, kept in 20 msec units.
constexpr int kSwTimerStep = 50;
constexpr int kSwTimerMaximum = 250;

ChoiceList delay_choices() {
  return number_choices(0, 50, 4, [](int v) { return format_number("%d", v * 50); });
}

ChoiceList sw_timer_choices() {
  ChoiceList c;
  c.minimum = 0;
  c.maximum = kSwTimerMaximum;
  c.entry_width = 3;
  c.value_width = 4;
  c.text = [](int v) { return v == 0 ? std::string("OFF") : format_number("%d", v * 20 / 1000); };
  // A value off the 50 grid (only from loaded data) steps to OFF rather than below zero.
  c.step_left = [](int v) { return v == 0 ? kSwTimerMaximum : v <= kSwTimerStep ? 0 : v - kSwTimerStep; };
  c.step_right = [](int v) { return v >= kSwTimerMaximum ? 0 : v + kSwTimerStep; };
  return c;
}


class DtmfPage : public TablePage {
 public:
  explicit DtmfPage(PageContext& context) : TablePage(context, 2) {
    DtmfData& d = data_.dtmf;
    headings_ = {{"< DTMF DATA >", 1, 4}, {"< END OF TX TONE >", 1, 10}, {"< EMERGENCY >", 37, 4}, {"< ID MEMORY >", 1, 14}};
    auto left = [](int number, const char* label, int row, int prompt, ChoiceList choices) {
      return PageItem{number, label, kLeftLabel, row, {prompt, std::move(choices), kLeftValue, row, {}}, {}, {}};
    };
    auto right = [](int number, const char* label, int row, int prompt, ChoiceList choices) {
      return PageItem{number, label, kRightLabel, row, {prompt, std::move(choices), kRightValue, row, {}}, {}, {}};
    };
    auto bind = [](PageItem item, std::uint8_t& field) {
      item.get = [&field] { return static_cast<int>(field); };
      item.set = [&field](int v) { field = static_cast<std::uint8_t>(v); };
      return item;
    };
    // ID memories have an editor of their own (on_enter); they carry only their label.
    auto id_memory_item = [](int number, const char* label) {
      return PageItem{number, label, kLeftLabel, kIdMemoryFirstRow + number - kIdMemory1, {}, {}, {}};
    };
    items_ = {
        bind(left(kDtmfSpeed, "DTMF SPEED(msec)    :", 5, 36,
                  list_choices({" 50/ 50", " 80/ 40", " 80/ 80", "160/ 80", "160/160", "300/160", "300/300", "600/300",
                                "600/600"})),
             d.dtmf_speed),
        bind(left(kFirstToneDelay, "DTMF 1st TONE DELAY :", 6, 37, delay_choices()), d.dtmf_1st_tone_delay),
        bind(left(kHoldTime, "DTMF HOLD TIME(msec):", 7, 38, delay_choices()), d.dtmf_hold_time),
        bind(left(kTxToneEnable, "TX TONE ENABLE      :", 11, 39, off_on_choices()), d.tx_tone_enable),
        id_memory_item(5, "ID MEMORY 1         :"),
        id_memory_item(6, "ID MEMORY 2         :"),
        id_memory_item(7, "ID MEMORY 3         :"),
        id_memory_item(8, "ID MEMORY 4         :"),
        bind(right(kEmergencyBeep, "EMERGENCY BEEP            :", 5, 108, off_on_choices()), d.emergency_beep),
        bind(right(kEmergencySwTimer, "EMERGENCY SW TIMER(sec)   :", 6, 109, sw_timer_choices()),
             d.emergency_sw_timer),
    };

    moves_ = ordered_moves({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    const int right_jumps[][2] = {{1, 9}, {2, 10}, {3, 10}, {4, 10}, {5, 10}, {6, 10}, {7, 10}, {8, 10}};
    for (const auto& j : right_jumps) moves_.push_back({j[0], key::kRight, j[1], {}});
    moves_.push_back({kEmergencyBeep, key::kLeft, kDtmfSpeed, {}});
    moves_.push_back({kEmergencySwTimer, key::kLeft, kFirstToneDelay, {}});
  }

  int on_enter(int item) override {
    if (item >= kIdMemory1 && item <= kIdMemory4) {
      edit_id_memory(static_cast<std::size_t>(item - kIdMemory1));
      return item;
    }
    return TablePage::on_enter(item);
  }

 protected:
  void draw_extra() override {
    screen_.select(Screen::Role::Normal);
    for (std::size_t i = 0; i < 4; ++i) {
      screen_.write_at(kLeftValue, kIdMemoryFirstRow + static_cast<int>(i), id_memory_text(id_memory(data_.dtmf, i)));
    }
  }

  TypedStore store_typed(int item, const std::string& text) override {
    if (item < kIdMemory1 || item > kIdMemory4) return TypedStore::not_own_item();
    // What the editor would not close on is refused as the page refuses a wrong digit.
    if (check_id_memory(text) != IdMemoryCheck::kCodeAccepted || text.size() > kIdMemoryDigits) return TypedStore::refused(msg::kInputError);
    store_id_memory(id_memory(data_.dtmf, static_cast<std::size_t>(item - kIdMemory1)), text);
    return TypedStore::stored();
  }

 private:
  void edit_id_memory(std::size_t index) {
    IdMemory& slot = id_memory(data_.dtmf, index);
    char buffer[kIdMemoryDigits] = {};
    const std::string_view text = id_memory_text(slot);
    std::copy(text.begin(), text.end(), buffer);
    show_prompt(screen_, kPromptIdMemory);
    for (;;) {
      screen_.select(Screen::Role::Highlight);
      // F1 leaves the buffer as it was and counts as Enter.
      if (edit_field(screen_, 0, 24, 10, kIdMemoryFieldLength, true, buffer) == EDIT_CANCELLED) {
        show_prompt(screen_, kPromptBlank);
        return;
      }
      const std::string_view typed(buffer, kIdMemoryDigits);
      const IdMemoryCheck check = check_id_memory(typed);
      if (check == IdMemoryCheck::kEditAgain) continue;
      if (check == IdMemoryCheck::kInputError) {
        show_message(screen_, msg::kInputError);
        continue;
      }
      store_id_memory(slot, typed);
      const std::string_view code = id_memory_text(slot);
      const int row = kIdMemoryFirstRow + static_cast<int>(index);
      screen_.select(Screen::Role::Normal);
      screen_.blank_at(kLeftValue, row, kIdMemoryFieldLength);
      screen_.write_at(kLeftValue, row, code);
      show_prompt(screen_, kPromptBlank);
      return;
    }
  }
};

}  // namespace

std::unique_ptr<Page> make_dtmf_page(PageContext& context) { return std::make_unique<DtmfPage>(context); }

}  // namespace kv570
