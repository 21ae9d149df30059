/*
 * Shows and edits the settings held in data_.common, laid out in a left and a right part. The
 * constructor makes the items from a table of places and then the key moves, and TablePage does
 * the editing. The overrides cover two special cases: the frequency range, which is only
 * displayed, and the three battery save times, which are in use only while battery save is on.
 * Those times are handled in item_shown, draw_extra, after_store and the guarded moves, which all
 * have to agree on the same test.
 */
#include "pages/common_page.h"

#include "console/catalogues.h"
#include "console/prompts.h"

namespace kv570 {

namespace {

// The move tables in the constructor use these numbers directly, so a changed number has to be
// changed there too.
enum Item {
  kFrequencyRange = 1,
  kBusyLed = 2,
  kBusyWarningTone = 3,
  kRotaryPipTone = 4,
  kMonitor = 5,
  kCtcssReverseTone = 6,
  kTxTimeoutTime = 9,
  kTxInhibitTime = 10,
  kBatterySaveEnable = 11,
  kOffTime = 12,
  kOnTime = 13,
  kResumeTime = 14,
  kScanSpeed = 15,
  kScanResumeTime = 16,
  kDualWatchPause = 18,
  kSelcallScanPause = 20,
  kBackup = 21,
  kSendIdentSwitch = 22,
  kRxCallAlertTone = 23,
  kCallLedTimeout = 24,
  kGroupTone = 25,
  kGroupCallAlert = 26,
  kSideTones = 27,
  kVoiceScrambler = 28,
};

constexpr int kLeftLabel = 3;
constexpr int kLeftValue = 26;
constexpr int kRightLabel = 46;
constexpr int kRightValue = 69;
constexpr int kLabelWidth = 21;

// Where each setting stands: its item, row, prompt and the width of a number.
struct CommonPlace {
  int item;
  bool right;
  int row;
  int prompt;
  // 0 marks a setting shown in words; a larger width makes it a number list.
  int number_width;
};
constexpr CommonPlace kPlaces[] = {
    {kBusyLed, false, 6, 26, 0},         {kBusyWarningTone, false, 7, 15, 0}, {kRotaryPipTone, false, 8, 16, 0},
    {kMonitor, false, 9, 20, 0},         {kCtcssReverseTone, false, 10, 18, 0}, {kTxTimeoutTime, false, 14, 31, 3},
    {kTxInhibitTime, false, 15, 32, 5},  {kBatterySaveEnable, false, 17, 27, 0}, {kOffTime, false, 18, 28, 4},
    {kOnTime, false, 19, 29, 4},         {kResumeTime, false, 20, 30, 3},     {kScanSpeed, true, 5, 11, 0},
    {kScanResumeTime, true, 6, 33, 3},   {kDualWatchPause, true, 7, 13, 0},   {kSelcallScanPause, true, 8, 22, 0},
    {kBackup, true, 9, 113, 0},          {kSendIdentSwitch, true, 12, 23, 0}, {kRxCallAlertTone, true, 13, 24, 0},
    {kCallLedTimeout, true, 14, 25, 0},  {kGroupTone, true, 15, 34, 0},       {kGroupCallAlert, true, 16, 21, 0},
    {kSideTones, true, 17, 19, 0},       {kVoiceScrambler, true, 20, 35, 0},
};

// Left and Right step SCAN SPEED through 40, 50 and 100 msec.
ChoiceList scan_speed_choices(const Setting& setting) {
  ChoiceList c = word_choices(setting);
  c.two_choice = false;
  // The stored values are 4, 5 and 10, so plain steps of one would stop at values in the gap.
  // Right goes 4, 5, 10 and back to 4; Left goes the other way round.
  c.step_left = [](int v) { return v == 4 ? 10 : v == 10 ? 5 : v - 1; };
  c.step_right = [](int v) { return v == 5 ? 10 : v == 10 ? 4 : v + 1; };
  return c;
}

class CommonPage : public TablePage {
 public:
  explicit CommonPage(PageContext& context) : TablePage(context, 1) {
    headings_ = {{"< COMMON DATA >", 1, 4},        {"( TX TIME )", 1, 13}, {"( BATTERY SAVE TIME )", 1, 16},
                 {"( SCAN )", 44, 4},              {"( SELCALL )", 44, 11}, {"( OPTION )", 44, 19}};
    const Setting& range = catalogue_setting(SettingSection::kCommon, kFrequencyRange);
    items_.push_back(catalogue_item(range, data_, {kLeftLabel, 5, kLabelWidth, 0, kLeftValue}, {}));
    // draw_frequency_range writes this value, so the item is left without a get.
    items_.back().get = {};
    for (const CommonPlace& place : kPlaces) {
      const Setting& setting = catalogue_setting(SettingSection::kCommon, place.item);
      ChoiceList choices = place.item == kScanSpeed      ? scan_speed_choices(setting)
                           : place.number_width > 0      ? stored_number_choices(setting, place.number_width)
                                                         : word_choices(setting);
      const ItemPlace at{place.right ? kRightLabel : kLeftLabel, place.row, kLabelWidth, place.prompt,
                         place.right ? kRightValue : kLeftValue};
      items_.push_back(catalogue_item(setting, data_, at, std::move(choices)));
    }

    // With battery save off, items 12 to 14 are hidden and the cursor passes straight between 11
    // and 15. These guarded moves are put in before the general ones for the same keys, which lead
    // to item 14 or 12.
    const auto battery_save_off = [this] { return data_.common.battery_save_enable == 0; };
    moves_ = {
        {kBatterySaveEnable, key::kDown, kScanSpeed, battery_save_off},
        {kScanSpeed, key::kUp, kBatterySaveEnable, battery_save_off},
        {kVoiceScrambler, key::kLeft, kBatterySaveEnable, battery_save_off},
    };
    for (const Move& m : ordered_moves({1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15, 16, 18, 20, 21, 22, 23, 24, 25,
                                        26, 27, 28})) {
      moves_.push_back(m);
    }
    // Each jump lands on the same row or one near it: item 1 and item 15 are both on row 5. The
    // two tables do not mirror each other, as item 6 goes right to 21 but 21 goes left to 5.
    const int right_jumps[][2] = {{1, 15}, {2, 16}, {3, 18}, {4, 20},  {5, 21},  {6, 21},
                                  {9, 24}, {10, 25}, {11, 27}, {12, 27}, {13, 28}, {14, 28}};
    for (const auto& j : right_jumps) moves_.push_back({j[0], key::kRight, j[1], {}});
    const int left_jumps[][2] = {{15, 1}, {16, 2}, {18, 3},  {20, 4},  {21, 5},  {22, 6},
                                 {23, 9}, {24, 9}, {25, 10}, {26, 11}, {27, 11}, {28, 14}};
    for (const auto& j : left_jumps) moves_.push_back({j[0], key::kLeft, j[1], {}});
  }

  int on_enter(int item) override {
    // Enter opens no editor here; a message is shown and the cursor stays.
    if (item == kFrequencyRange) {
      show_message(screen_, msg::kSelectInInitialSetup);
      return item;
    }
    return TablePage::on_enter(item);
  }

 protected:
  bool item_shown(int number) const override {
    const bool battery_item = number == kOffTime || number == kOnTime || number == kResumeTime;
    return !battery_item || data_.common.battery_save_enable != 0;
  }

  void draw_extra() override {
    draw_frequency_range();
    if (data_.common.battery_save_enable == 0) {
      for (int row = 18; row <= 20; ++row) screen_.blank_at(kLeftValue, row, 9);
    }
  }

  void after_store(int number, int /*old_value*/, int new_value) override {
    if (number == kBatterySaveEnable) {
      screen_.select(Screen::Role::Normal);
      if (new_value != 0) {
        // The full page draw is not repeated after an edit, so the labels and values that have
        // just come into use are drawn here.
        for (int item : {kOffTime, kOnTime, kResumeTime}) draw_label(find_item(items_, item));
        for (int item : {kOffTime, kOnTime, kResumeTime}) draw_value(item);
      } else {
        // From column 3, 36 columns reach column 38, which clears label and value without touching
        // the right part at column 46.
        for (int row = 18; row <= 20; ++row) screen_.blank_at(kLeftLabel, row, 36);
      }
    }
  }

 private:
  void draw_frequency_range() {
    // Only the low byte of the range is compared, and anything but RANGE_VHF is shown as UHF.
    const bool vhf = (data_.initial.frequency_range & 0xFF) == RANGE_VHF;
    screen_.select(Screen::Role::Normal);
    screen_.write_at(kLeftValue, 5, vhf ? "VHF" : "UHF");
    // The band name ends at column 28, so the limits start at 30 after one blank, as in "VHF
    // 135-250".
    screen_.printf_at(30, 5, "%3d-%3d", vhf ? 135 : 400, vhf ? 250 : 520);
  }
};

}  // namespace

std::unique_ptr<Page> make_common_page(PageContext& context) { return std::make_unique<CommonPage>(context); }

}  // namespace kv570
