#include "pages/common_page.h"

#include "console/catalogues.h"
#include "console/prompts.h"
#include "model/common_rules.h"

namespace kv570 {

namespace {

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

// Scan speeds are shown through a list indexed by the stored tens of msec.
ChoiceList scan_speed_choices() {
  ChoiceList c = list_choices({"   ", "10 ", "20 ", "30 ", "40 ", "50 ", "60 ", "70 ", "80 ", "90 ", "100"});
  c.step_left = [](int v) { return v == 4 ? 10 : v == 10 ? 5 : v - 1; };
  c.step_right = [](int v) { return v == 5 ? 10 : v == 10 ? 4 : v + 1; };
  return c;
}

class CommonPage : public TablePage {
 public:
  explicit CommonPage(PageContext& context) : TablePage(context, 1) {
    CommonData& c = data_.common;
    headings_ = {{"< COMMON DATA >", 1, 4},        {"( TX TIME )", 1, 13}, {"( BATTERY SAVE TIME )", 1, 16},
                 {"( SCAN )", 44, 4},              {"( SELCALL )", 44, 11}, {"( OPTION )", 44, 19}};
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
    items_ = {
        PageItem{kFrequencyRange, "FREQUENCY RANGE(MHz) :", kLeftLabel, 5, {}, {}, {}},
        bind(left(kBusyLed, "BUSY LED             :", 6, 26, two_choices("CONTINUOUS", "FLASHING  ")), c.busy_led),
        bind(left(kBusyWarningTone, "BUSY WARNING TONE    :", 7, 15, two_choices("SINGLE PIP", "ENGAGED   ")),
             c.busy_warning_tone),
        bind(left(kRotaryPipTone, "ROTARY PIP TONE      :", 8, 16, off_on_choices()), c.rotary_pip_tone),
        bind(left(kMonitor, "MONITOR              :", 9, 20, off_on_choices()), c.monitor),
        bind(left(kCtcssReverseTone, "CTCSS REVERSE TONE   :", 10, 18, off_on_choices()), c.ctcss_reverse_tone),
        bind(left(kTxTimeoutTime, "TX TIMEOUT TIME(sec) :", 14, 31,
                  number_choices(0, 16, 3, [](int v) { return format_number("%d", v * 15 + 15); })),
             c.tx_timeout_time),
        bind(left(kTxInhibitTime, "TX INHIBIT TIME(sec) :", 15, 32,
                  number_choices(0, 253, 5, [](int v) { return format_real("%3.1f", (v + 1) * 0.5); })),
             c.tx_inhibit_time),
        bind(left(kBatterySaveEnable, "BATTERY SAVE ENABLE  :", 17, 27, off_on_choices()), c.battery_save_enable),
        bind(left(kOffTime, "OFF TIME(msec)       :", 18, 28,
                  number_choices(1, 29, 4, [](int v) { return format_number("%d", (v + 1) * 50); })),
             c.off_time),
        bind(left(kOnTime, "ON TIME(msec)        :", 19, 29,
                  number_choices(0, 30, 4, [](int v) { return format_number("%d", v * 50); })),
             c.on_time),
        bind(left(kResumeTime, "RESUME TIME(sec)     :", 20, 30,
                  number_choices(0, 255, 3, [](int v) { return format_number("%d", v); })),
             c.resume_time),
        bind(right(kScanSpeed, "SCAN SPEED(msec)     :", 5, 11, scan_speed_choices()), c.scan_speed),
        bind(right(kScanResumeTime, "SCAN RESUME TIME(sec):", 6, 33,
                   number_choices(0, 255, 3, [](int v) { return format_number("%d", v); })),
             c.scan_resume_time),
        bind(right(kDualWatchPause, "DUAL WATCH PAUSE     :", 7, 13, two_choices("PRIORITY CH", "BUSY CH    ")),
             c.dual_watch_pause),
        bind(right(kSelcallScanPause, "SELCALL SCAN PAUSE   :", 8, 22, two_choices("LEAD", "BUSY")),
             c.selcall_scan_pause),
        bind(right(kBackup, "BACKUP               :", 9, 113, off_on_choices()), c.backup),
        bind(right(kSendIdentSwitch, "SEND IDENT SWITCH    :", 12, 23, two_choices("CALL    ", "CALL/PTT")),
             c.send_ident_switch),
        bind(right(kRxCallAlertTone, "RX CALL ALERT TONE   :", 13, 24, two_choices("PIP ", "RING")),
             c.rx_call_alert_tone),
        bind(right(kCallLedTimeout, "CALL LED TIMEOUT     :", 14, 25, off_on_choices()), c.call_led_timeout),
        bind(right(kGroupTone, "GROUP TONE           :", 15, 34,
                   list_choices({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D"})),
             c.group_tone),
        bind(right(kGroupCallAlert, "GROUP CALL ALERT     :", 16, 21,
                   list_choices({"OFF    ", "LED    ", "PIP    ", "LED+PIP"})),
             c.group_call_alert),
        bind(right(kSideTones, "SIDE TONES           :", 17, 19, off_on_choices()), c.side_tones),
        right(kVoiceScrambler, "VOICE SCRAMBLER      :", 20, 35, off_on_choices()),
    };
    PageItem& scrambler = items_.back();
    scrambler.get = [&c] { return static_cast<int>(c.voice_scrambler); };
    scrambler.set = [this](int v) { apply_voice_scrambler(data_, static_cast<std::uint16_t>(v)); };
    find_item(items_, kBatterySaveEnable).set = [this](int v) { apply_battery_save(data_, static_cast<std::uint8_t>(v)); };

    find_item(items_, kScanSpeed).field.accept = [this](int speed) { return check_scan_speed(data_, speed); };
    find_item(items_, kOffTime).field.accept = [this](int off_time) { return check_off_time(data_, off_time); };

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
    const int right_jumps[][2] = {{1, 15}, {2, 16}, {3, 18}, {4, 20},  {5, 21},  {6, 21},
                                  {9, 24}, {10, 25}, {11, 27}, {12, 27}, {13, 28}, {14, 28}};
    for (const auto& j : right_jumps) moves_.push_back({j[0], key::kRight, j[1], {}});
    const int left_jumps[][2] = {{15, 1}, {16, 2}, {18, 3},  {20, 4},  {21, 5},  {22, 6},
                                 {23, 9}, {24, 9}, {25, 10}, {26, 11}, {27, 11}, {28, 14}};
    for (const auto& j : left_jumps) moves_.push_back({j[0], key::kLeft, j[1], {}});
  }

  int on_enter(int item) override {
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
        for (int item : {kOffTime, kOnTime, kResumeTime}) draw_label(find_item(items_, item));
        for (int item : {kOffTime, kOnTime, kResumeTime}) draw_value(item);
      } else {
        for (int row = 18; row <= 20; ++row) screen_.blank_at(kLeftLabel, row, 36);
      }
    }
  }

 private:
  void draw_frequency_range() {
    const bool vhf = (data_.initial.frequency_range & 0xFF) == RANGE_VHF;
    screen_.select(Screen::Role::Normal);
    screen_.write_at(kLeftValue, 5, vhf ? "VHF" : "UHF");
    screen_.printf_at(30, 5, "%3d-%3d", vhf ? 135 : 400, vhf ? 250 : 520);
  }
};

}  // namespace

std::unique_ptr<Page> make_common_page(PageContext& context) { return std::make_unique<CommonPage>(context); }

}  // namespace kv570
