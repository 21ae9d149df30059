/*
 * Builds page 2 from the setting catalogue: kPlaces gives the positions, choices_of the way values
 * are offered, and the TablePage base draws, moves between and edits the resulting items. The ID
 * memories are text codes, which the number-based choice editor cannot handle, so they join the
 * table as bare labels. The page writes their codes in draw_extra and sends Enter on them to its
 * own edit loop, which checks a code before storing it and reopens the field on a refusal.
 */
#include "pages/dtmf_page.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "console/catalogues.h"
#include "console/line_editor.h"
#include "console/prompts.h"
#include "model/dtmf_rules.h"

namespace kv570 {

namespace {

// The numbers serve both as catalogue item numbers and as cursor positions. The ID memories must
// stay consecutive, 5 to 8, because the loops and row sums count from kIdMemory1.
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
constexpr int kLeftLabelWidth = 20;
constexpr int kRightLabel = 40;
constexpr int kRightValue = 71;
constexpr int kRightLabelWidth = 26;
constexpr int kIdMemoryFirstRow = 15;
constexpr int kIdMemoryFieldLength = static_cast<int>(kIdMemoryDigits);
constexpr int kPromptIdMemory = 117;

// Where each setting stands: its item, column, row and prompt.
struct DtmfPlace {
  int item;
  bool right;
  int row;
  int prompt;
};
constexpr DtmfPlace kPlaces[] = {
    {kDtmfSpeed, false, 5, 36},      {kFirstToneDelay, false, 6, 37},  {kHoldTime, false, 7, 38},
    {kTxToneEnable, false, 11, 39},  {kEmergencyBeep, true, 5, 108},   {kEmergencySwTimer, true, 6, 109},
};
constexpr int kDelayWidth = 4;

const Setting& dtmf_setting(int item) { return catalogue_setting(SettingSection::kDtmf, item); }

// The speeds stand right-aligned, as "80/ 80" under "160/160".
ChoiceList speed_choices(const Setting& setting) {
  // word_choices pads on the right, so its text function is replaced below by one that pads on the
  // left: "80/ 80" has 6 characters against the 7 of "160/160" and gets one leading blank. The new
  // function keeps a reference to the setting, which must outlive the list.
  ChoiceList c = word_choices(setting);
  std::size_t width = 0;
  for (std::string_view word : setting.words) width = std::max(width, word.size());
  c.text = [&setting, width](int v) {
    if (v < 0 || static_cast<std::size_t>(v) >= setting.words.size()) return std::string();
    const std::string_view word = setting.words[static_cast<std::size_t>(v)];
    return std::string(width - word.size(), ' ') + std::string(word);
  };
  return c;
}

// The emergency switch timer is offered in whole seconds, kept in 20 msec units.
constexpr int kSwTimerStep = 50;
// 250 units of 20 msec are 5 seconds and a step of 50 is 1 second, so the grid is 0, 50, 100, 150,
// 200, 250.
constexpr int kSwTimerMaximum = 250;

ChoiceList sw_timer_choices(const Setting& setting) {
  ChoiceList c;
  c.minimum = 0;
  c.maximum = kSwTimerMaximum;
  c.entry_width = 3;
  c.value_width = 4;
  c.text = [&setting](int v) { return setting_text(setting, SettingValue{v}); };
  // A value off the 50 grid (only from loaded data) steps to OFF rather than below zero.
  c.step_left = [](int v) { return v == 0 ? kSwTimerMaximum : v <= kSwTimerStep ? 0 : v - kSwTimerStep; };
  c.step_right = [](int v) { return v >= kSwTimerMaximum ? 0 : v + kSwTimerStep; };
  return c;
}

ChoiceList choices_of(const Setting& setting) {
  switch (setting.item) {
    case kDtmfSpeed:
      return speed_choices(setting);
    case kFirstToneDelay:
    case kHoldTime:
      return stored_number_choices(setting, kDelayWidth);
    case kEmergencySwTimer:
      return sw_timer_choices(setting);
    default:
      return word_choices(setting);
  }
}

class DtmfPage : public TablePage {
 public:
  explicit DtmfPage(PageContext& context) : TablePage(context, 2) {
    headings_ = {{"< DTMF DATA >", 1, 4}, {"< END OF TX TONE >", 1, 10}, {"< EMERGENCY >", 37, 4}, {"< ID MEMORY >", 1, 14}};
    for (const DtmfPlace& place : kPlaces) {
      const Setting& setting = dtmf_setting(place.item);
      const ItemPlace at = place.right ? ItemPlace{kRightLabel, place.row, kRightLabelWidth, place.prompt, kRightValue}
                                       : ItemPlace{kLeftLabel, place.row, kLeftLabelWidth, place.prompt, kLeftValue};
      items_.push_back(catalogue_item(setting, data_, at, choices_of(setting)));
    }
    // ID memories have an editor of their own (on_enter); they carry only their label.
    for (int item = kIdMemory1; item <= kIdMemory4; ++item) {
      // catalogue_item is called here just for its padded label. With `get` left empty, the base
      // class skips the item when it draws values. Item 5 stands on row 15, item 8 on row 18.
      PageItem label = catalogue_item(dtmf_setting(item), data_,
                                      {kLeftLabel, kIdMemoryFirstRow + item - kIdMemory1, kLeftLabelWidth, 0, 0}, {});
      items_.push_back({label.number, std::move(label.label), label.label_column, label.label_row, {}, {}, {}});
    }

    moves_ = ordered_moves({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // Right from items 2 to 8 lands on 10, but Left from 10 goes to 2, whichever item the cursor
    // came from.
    const int right_jumps[][2] = {{1, 9}, {2, 10}, {3, 10}, {4, 10}, {5, 10}, {6, 10}, {7, 10}, {8, 10}};
    for (const auto& j : right_jumps) moves_.push_back({j[0], key::kRight, j[1], {}});
    moves_.push_back({kEmergencyBeep, key::kLeft, kDtmfSpeed, {}});
    moves_.push_back({kEmergencySwTimer, key::kLeft, kFirstToneDelay, {}});
  }

  int on_enter(int item) override {
    if (item >= kIdMemory1 && item <= kIdMemory4) {
      edit_id_memory(item);
      return item;
    }
    return TablePage::on_enter(item);
  }

 protected:
  void draw_extra() override {
    screen_.select(Screen::Role::Normal);
    for (int item = kIdMemory1; item <= kIdMemory4; ++item) {
      screen_.write_at(kLeftValue, kIdMemoryFirstRow + item - kIdMemory1, id_memory_code(item));
    }
  }


 private:
  std::string id_memory_code(int item) const { return dtmf_setting(item).get(data_, 0).text; }

  // 0, or the message that refuses the code.
  int store_id_memory_text(int item, std::string_view text) {
    // The check comes first, so a refused code leaves the data as it was. The caller reads 0 as
    // "stored", so a refusal has to carry a message number other than 0.
    const Setting& setting = dtmf_setting(item);
    const SettingValue code{0, std::string(text)};
    const Verdict verdict = setting.check(data_, 0, code);
    if (!verdict.accepted()) return verdict.message;
    setting.apply(data_, 0, code);
    return 0;
  }

  void edit_id_memory(int item) {
    // There is no room for a terminator, so the length goes along wherever the buffer is read as
    // text. It is declared outside the loop so that a refused code is still there to be corrected.
    char buffer[kIdMemoryDigits] = {};
    const std::string text = id_memory_code(item);
    std::copy_n(text.begin(), std::min(text.size(), kIdMemoryDigits), buffer);
    show_prompt(screen_, kPromptIdMemory);
    for (;;) {
      screen_.select(Screen::Role::Highlight);
      // F1 leaves the buffer as it was and counts as Enter.
      if (edit_field(screen_, 0, 24, 10, kIdMemoryFieldLength, true, buffer) == EDIT_CANCELLED) {
        show_prompt(screen_, kPromptBlank);
        return;
      }
      const std::string_view typed(buffer, kIdMemoryDigits);
      // A code starting with A (no tone) simply opens the editor again.
      if (check_id_memory(typed) == IdMemoryCheck::kEditAgain) continue;
      if (const int refusal = store_id_memory_text(item, typed); refusal != 0) {
        show_message(screen_, refusal);
        continue;
      }
      const int row = kIdMemoryFirstRow + item - kIdMemory1;
      screen_.select(Screen::Role::Normal);
      // The old code is blanked first, since a shorter new one would leave its tail standing. The
      // text written next is read back from the setting, not taken from the buffer.
      screen_.blank_at(kLeftValue, row, kIdMemoryFieldLength);
      screen_.write_at(kLeftValue, row, id_memory_code(item));
      show_prompt(screen_, kPromptBlank);
      return;
    }
  }
};

}  // namespace

std::unique_ptr<Page> make_dtmf_page(PageContext& context) { return std::make_unique<DtmfPage>(context); }

}  // namespace kv570
