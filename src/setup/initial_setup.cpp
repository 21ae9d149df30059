#include "setup/initial_setup.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "codec/codec.h"
#include "console/catalogues.h"
#include "console/line_editor.h"
#include "console/prompts.h"
#include "data/defaults.h"
#include "link/radio_screens.h"
#include "model/initial_rules.h"
#include "pages/choice_editor.h"
#include "pages/page_header.h"

namespace kv570 {

namespace {

enum Item {
  kTestMode = 1,
  kOverTheAirKill,
  kLotNumber,
  kSerialNumber,
  kFrequencyRange,
  kTxBDelay,
  kCtcssThreshold,
  kAToneThreshold,
  kBToneThreshold,
  kRxDcsPhase,
  kReadProgram,
};

constexpr int kItemCount = 11;
constexpr int kLabelColumn = 20;
constexpr int kValueColumn = 53;
int item_row(int item) { return item + 5; }

constexpr std::array<const char*, kItemCount> kLabels = {
    "TEST MODE ENABLE             :", "OVER THE AIR KILL            :", "LOT NUMBER                   :",
    "SERIAL NUMBER                :", "FREQUENCY RANGE              :", "TX + B DELAY(msec)           :",
    "CTCSS DECODER THRESHOLD      :", "A TONE DECODER THRESHOLD     :", "B TONE DECODER THRESHOLD     :",
    "RX DCS PHASE                 :", "READ/PROGRAM INITIAL DATA     ",
};

// The screen with the record's values: what is drawn, with no key handling.
class InitialSetupView {
 public:
  InitialSetupView(Screen& screen, ProgramData& data) : screen_(screen), data_(data) {}

  void draw() {
    screen_.clear_screen();
    draw_title_line(screen_, "INITIAL SETUP         ");
    draw_counter_line_labels(screen_);
    screen_.select(Screen::Role::Normal);
    for (int item = 1; item <= kItemCount; ++item) draw_label(item, Screen::Role::Normal);
    screen_.write_at(2, 25, kBackToMainMenu);
    update_remaining_counters(screen_, data_);
    for (int item = 1; item < kReadProgram; ++item) draw_value(item);
  }

 protected:
  InitialData& initial() { return data_.initial; }

  void draw_label(int item, Screen::Role role) {
    screen_.select(role);
    screen_.write_at(kLabelColumn, item_row(item), kLabels[static_cast<std::size_t>(item - 1)]);
  }

  // The field's choices; items 4 (serial number) and 5's warning have editors of their own.
  ChoiceField field(int item) {
    ChoiceField f;
    f.value_column = kValueColumn;
    f.value_row = item_row(item);
    switch (item) {
      case kTestMode:
        f.prompt = 3;
        f.choices = off_on_choices();  // 0 OFF, 1 ON as chosen; stored inverted
        break;
      case kOverTheAirKill:
        f.prompt = 105;
        f.choices = list_choices({"OFF    ", "ON     ", "DISABLE"});
        break;
      case kLotNumber:
        f.prompt = 4;
        f.choices = number_choices(kLotNumbers.lowest, kLotNumbers.highest, 2, [](int v) { return format_number("%02d", v); });
        break;
      case kFrequencyRange:
        f.prompt = 6;
        f.choices = two_choices("UHF", "VHF");
        break;
      case kTxBDelay:
        f.prompt = 7;
        f.choices = number_choices(kTxBDelaySteps.lowest, kTxBDelaySteps.highest, 2,
                                   [](int v) { return format_number("%-2d", v * kTxBDelayStepMsec); });
        break;
      case kCtcssThreshold:
        f.prompt = 8;
        f.choices = number_choices(kCtcssThresholds.lowest, kCtcssThresholds.highest, 2, [](int v) { return format_number("%d", v); });
        break;
      case kAToneThreshold:
      case kBToneThreshold:
        f.prompt = 120;
        f.choices = number_choices(kToneThresholds.lowest, kToneThresholds.highest, 2, [](int v) { return format_number("%d", v); });
        break;
      case kRxDcsPhase:
        f.prompt = 9;
        f.choices = two_choices("NORMAL", "INVERT");
        break;
      case kReadProgram:
        f.prompt = 99;
        f.choices = two_choices("READ   ", "PROGRAM");
        break;
      default: break;
    }
    return f;
  }

  int value(int item) {
    switch (item) {
      case kTestMode: return initial().test_mode_enable == 0 ? 1 : 0;
      case kOverTheAirKill: return initial().over_the_air_kill;
      case kLotNumber: return initial().lot_number;
      case kFrequencyRange: return initial().frequency_range & 0xFF;
      case kTxBDelay: return initial().tx_b_delay;
      case kCtcssThreshold: return initial().ctcss_decoder_threshold;
      case kAToneThreshold: return initial().a_tone_decoder_threshold;
      case kBToneThreshold: return initial().b_tone_decoder_threshold;
      case kRxDcsPhase: return initial().rx_dcs_phase;
      default: return 0;
    }
  }

  void draw_value(int item) {
    screen_.select(Screen::Role::Normal);
    const int row = item_row(item);
    switch (item) {
      case kSerialNumber:
        screen_.printf_at(kValueColumn, row, "%06lu", serial_number_value(initial().serial_number));
        break;
      case kTxBDelay:
        screen_.blank_at(kValueColumn, row, 3);
        screen_.printf_at(kValueColumn, row, "%d", initial().tx_b_delay * 5);
        break;
      default: {
        const ChoiceField f = field(item);
        draw_choice_value(screen_, f.choices, value(item), kValueColumn, row);
      }
    }
  }

  Screen& screen_;
  ProgramData& data_;
};

// The screen's key loop and editors.
class InitialSetup : public InitialSetupView {
 public:
  InitialSetup(Screen& screen, ProgramData& data, RadioLink& link) : InitialSetupView(screen, data), link_(link) {}

  void run() {
    draw();
    int current = 1;
    int previous = 0;
    for (;;) {
      if (previous != 0) draw_label(previous, Screen::Role::Normal);
      draw_label(current, Screen::Role::Highlight);
      const KeyCode k = screen_.read_key();
      previous = current;
      if (k == key::kEsc) return;
      if (k == key::kUp && current > 1) --current;
      if (k == key::kDown && current < kItemCount) ++current;
      if (k == key::kEnter) edit(current, previous);
    }
  }

 private:
  void edit(int item, int& previous) {
    switch (item) {
      case kSerialNumber: edit_serial_number(); return;
      case kFrequencyRange: edit_frequency_range(); return;
      case kReadProgram: read_or_program(previous); return;
      default: break;
    }
    const auto chosen = run_choice_editor(screen_, field(item), value(item));
    if (!chosen) return;
    const auto v = static_cast<std::uint8_t>(*chosen);
    switch (item) {
      case kTestMode: initial().test_mode_enable = *chosen == 1 ? 0 : 1; break;
      case kOverTheAirKill: initial().over_the_air_kill = v; break;
      case kLotNumber: initial().lot_number = v; break;
      case kTxBDelay: store_tx_b_delay(v); break;
      case kCtcssThreshold: initial().ctcss_decoder_threshold = v; break;
      case kAToneThreshold: initial().a_tone_decoder_threshold = v; break;
      case kBToneThreshold: initial().b_tone_decoder_threshold = v; break;
      case kRxDcsPhase: initial().rx_dcs_phase = v; break;
      default: break;
    }
  }

  // Scan speed and battery save off time must stay longer than the new delay.
  void store_tx_b_delay(std::uint8_t delay) {
    switch (apply_tx_b_delay(data_, delay)) {
      case TxBDelayEffect::kBothRaised:
        show_message(screen_, msg::kChangedScanSpeedAndOffTime);
        break;
      case TxBDelayEffect::kScanSpeedRaised:
        show_message(screen_, msg::kChangedScanSpeed);
        break;
      case TxBDelayEffect::kOffTimeRaised:
        show_message(screen_, msg::kChangedOffTime);
        break;
      case TxBDelayEffect::kNothingRaised:
        break;
    }
  }

  void edit_serial_number() {
    show_prompt(screen_, 5);
    char digits[8];
    std::snprintf(digits, sizeof digits, "%06lu", serial_number_value(initial().serial_number));
    screen_.select(Screen::Role::Highlight);
    const EditResult result = edit_field(screen_, 1, 24, 10, 6, false, digits);
    show_prompt(screen_, kPromptBlank);
    if (result != EDIT_ACCEPTED) return;
    digits[6] = '\0';
    apply_serial_number(initial(), std::strtoul(digits, nullptr, 10));
    draw_value(kSerialNumber);
  }

  // A new range erases every channel: their frequencies belong to the old band.
  void edit_frequency_range() {
    if (show_message(screen_, msg::kEraseChannelData) == key::kEsc) return;
    const auto chosen = run_choice_editor(screen_, field(kFrequencyRange), value(kFrequencyRange));
    if (!chosen) return;
    apply_frequency_range(data_, static_cast<std::uint16_t>(*chosen));
    draw_value(kRxDcsPhase);
    update_remaining_counters(screen_, data_);
  }

  void read_or_program(int& previous) {
    const auto chosen = run_choice_editor(screen_, field(kReadProgram), 0);
    if (!chosen) return;
    const bool program = *chosen == 1;
    if (program) {
      if (run_program_radio(screen_, data_, link_, true) == RadioScreenResult::DONE) encode_image(data_, data_.image);
    } else {
      if (run_read_radio(screen_, data_, link_) == RadioScreenResult::DONE) decode_image(data_.image, data_);
    }
    draw();
    screen_.select(Screen::Role::Normal);
    screen_.write_at(kValueColumn, item_row(kReadProgram), program ? "PROGRAM" : "READ   ");
    previous = 0;
  }

  RadioLink& link_;
};

}  // namespace

void draw_initial_setup(Screen& screen, ProgramData& data) { InitialSetupView(screen, data).draw(); }

void run_initial_setup(Screen& screen, ProgramData& data, RadioLink& link) {
  InitialSetup(screen, data, link).run();
}

}  // namespace kv570
