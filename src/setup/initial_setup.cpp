/*
 * Draws and runs the INITIAL SETUP screen on top of TablePage. The constructor turns kPlaces and
 * the catalogue's settings into page items, adds READ/PROGRAM by hand and fixes the order of the
 * cursor. run() then loops over keys: Enter goes to on_enter, which gives three items an editor of
 * their own and leaves the rest to the base class, and other keys go to on_key. Edits go straight
 * into the caller's ProgramData, so leaving with Esc does not take them back.
 */
#include "setup/initial_setup.h"

#include <algorithm>
#include <array>
#include <string>

#include "codec/codec.h"
#include "console/catalogues.h"
#include "console/line_editor.h"
#include "console/prompts.h"
#include "link/radio_screens.h"
#include "model/initial_rules.h"
#include "pages/page_engine.h"
#include "pages/page_header.h"

namespace kv570 {

namespace {

// The numbers are used in three ways: the first ten look up the catalogue's settings, all of them
// give the screen row, and 0 stays free to mean no item in run().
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

constexpr int kLabelColumn = 20;
constexpr int kValueColumn = 53;
constexpr int kLabelWidth = 29;
constexpr int kSerialDigits = 6;
// TEST MODE, item 1, lands on row 6 and READ/PROGRAM, item 11, on row 16.
constexpr int row_of(int item) { return item + 5; }

// Each setting's prompt and, for a number, its width (0: words).
struct SetupPlace {
  int item;
  int prompt;
  int number_width;
};
// The constructor looks each entry up in the catalogue, so READ/PROGRAM, which it builds by hand,
// stays out of this table.
constexpr std::array<SetupPlace, 10> kPlaces = {{
    {kTestMode, 3, 0},
    {kOverTheAirKill, 105, 0},
    {kLotNumber, 4, 2},
    {kSerialNumber, 5, 0},
    {kFrequencyRange, 6, 0},
    {kTxBDelay, 7, 2},
    {kCtcssThreshold, 8, 2},
    {kAToneThreshold, 120, 2},
    {kBToneThreshold, 120, 2},
    {kRxDcsPhase, 9, 0},
}};
constexpr int kPromptReadProgram = 99;
constexpr std::string_view kReadProgramLabel = "READ/PROGRAM INITIAL DATA     ";

const Setting& setup_setting(int item) { return catalogue_setting(SettingSection::kInitialSetup, item); }

// INITIAL SETUP as a table of the catalogue's settings and READ/PROGRAM. It
// is not one of the editor pages: its own title line and key help, no page keys.
class InitialSetupPage : public TablePage {
 public:
  // Without a link the screen is only drawn, never run.
  InitialSetupPage(PageContext& context, RadioLink* link) : TablePage(context, 0), link_(link) {
    for (const SetupPlace& place : kPlaces) {
      const Setting& setting = setup_setting(place.item);
      ChoiceList choices = place.number_width > 0 ? stored_number_choices(setting, place.number_width)
                                                  : word_choices(setting);
      items_.push_back(catalogue_item(setting, data_,
                                      {kLabelColumn, row_of(place.item), kLabelWidth, place.prompt, kValueColumn},
                                      std::move(choices)));
    }
    // SERIAL NUMBER is typed, and drawn as its digits.
    find_item(items_, kSerialNumber).get = {};
    // Enter tells what TX + B DELAY raised, once it is stored.
    PageItem& tx_b_delay = find_item(items_, kTxBDelay);
    // The old setter is copied into the lambda, which must not use the tx_b_delay reference, since
    // the push_back below may move the items. It also holds `this`, so the page must stay where it
    // was built.
    tx_b_delay.set = [this, store = tx_b_delay.set](int delay) {
      // Worked out before the store, while data_ still holds the old delay to compare with.
      raised_ = tx_b_delay_effect(data_, static_cast<std::uint8_t>(delay));
      store(delay);
    };
    // No stored value stands behind this item; on_enter hands it to read_or_program.
    items_.push_back({kReadProgram, std::string(kReadProgramLabel), kLabelColumn, row_of(kReadProgram),
                      {kPromptReadProgram, two_choices("READ   ", "PROGRAM"), kValueColumn, row_of(kReadProgram), {}},
                      {}, {}});
    moves_ = ordered_moves({kTestMode, kOverTheAirKill, kLotNumber, kSerialNumber, kFrequencyRange, kTxBDelay,
                            kCtcssThreshold, kAToneThreshold, kBToneThreshold, kRxDcsPhase, kReadProgram});
  }

  void draw() override {
    screen_.clear_screen();
    draw_title_line(screen_, "INITIAL SETUP         ");
    draw_counter_line_labels(screen_);
    screen_.select(Screen::Role::Normal);
    for (const PageItem& item : items_) draw_label(item);
    screen_.write_at(2, 25, kBackToMainMenu);
    update_remaining_counters(screen_, data_);
    for (const PageItem& item : items_) draw_value(item.number);
    // The item's get was emptied in the constructor, so the value loop has no number to show for
    // it.
    draw_serial_number();
  }

  int on_enter(int item) override {
    switch (item) {
      case kSerialNumber:
        edit_serial_number();
        break;
      case kFrequencyRange:
        edit_frequency_range();
        break;
      case kReadProgram:
        read_or_program();
        break;
      default:
        TablePage::on_enter(item);
    }
    return item;
  }

  // The screen's key loop, until Esc.
  void run() {
    draw();
    int current = first_item();
    int previous = 0;
    for (;;) {
      // The old place is cleared before the new one is lit. After Enter both are the same item,
      // and the other order would wipe its highlight.
      if (previous != 0) draw_cursor(previous, false);
      draw_cursor(current, true);
      const KeyCode k = screen_.read_key();
      previous = current;
      if (k == key::kEsc) return;
      current = k == key::kEnter ? on_enter(current) : on_key(current, k);
    }
  }

 protected:
  void after_store(int number, int /*old_value*/, int /*new_value*/) override {
    // raised_ keeps its last result, so other items must turn back here or an old message would
    // show again. It relies on set having run before this call.
    if (number != kTxBDelay) return;
    switch (raised_) {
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

 private:
  std::string serial_number_text() const { return setup_setting(kSerialNumber).get(data_, 0).text; }

  void draw_serial_number() {
    screen_.select(Screen::Role::Normal);
    screen_.write_at(kValueColumn, row_of(kSerialNumber), serial_number_text());
  }

  void edit_serial_number() {
    show_prompt(screen_, find_item(items_, kSerialNumber).field.prompt);
    // One character more than the digits and all zero, so the text handed to edit_field is
    // terminated.
    std::array<char, kSerialDigits + 1> digits{};
    const std::string shown = serial_number_text();
    std::copy_n(shown.begin(), std::min<std::size_t>(shown.size(), kSerialDigits), digits.begin());
    screen_.select(Screen::Role::Highlight);
    const EditResult result = edit_field(screen_, 1, 24, 10, kSerialDigits, false, digits.data());
    show_prompt(screen_, kPromptBlank);
    // Any result but an accepted edit leaves the stored number as it was.
    if (result != EDIT_ACCEPTED) return;
    const Setting& serial = setup_setting(kSerialNumber);
    // This setting carries its value in the text half of SettingValue, so the number half is just
    // 0.
    serial.apply(data_, 0, SettingValue{0, std::string(digits.data(), kSerialDigits)});
    draw_serial_number();
  }

  // Enter erases every channel once the warning is answered, the range the
  // program has chosen again included.
  void edit_frequency_range() {
    // Asked before the choice is offered; Esc here, or leaving the choice editor without a choice,
    // keeps the channels.
    if (show_message(screen_, msg::kEraseChannelData) == key::kEsc) return;
    const PageItem& range = find_item(items_, kFrequencyRange);
    const auto chosen = run_choice_editor(screen_, range.field, range.get());
    if (!chosen) return;
    apply_frequency_range(data_, static_cast<std::uint16_t>(*chosen));
    // The new range reaches beyond its own field, so RX DCS PHASE and the counters are drawn again
    // from the record.
    draw_value(kRxDcsPhase);
    update_remaining_counters(screen_, data_);
  }

  void read_or_program() {
    // Starts on choice 0, READ, since the item has no stored value to start from.
    const auto chosen = run_choice_editor(screen_, find_item(items_, kReadProgram).field, 0);
    if (!chosen) return;
    const bool program = *chosen == 1;
    if (program) {
      // Programming ends by encoding the fields into the image, and reading by decoding the image
      // into the fields. Both wait for DONE, so a transfer that did not finish converts nothing.
      if (run_program_radio(screen_, data_, *link_, true) == RadioScreenResult::DONE) encode_image(data_, data_.image);
    } else {
      if (run_read_radio(screen_, data_, *link_) == RadioScreenResult::DONE) decode_image(data_.image, data_);
    }
    // The whole screen is drawn again after the transfer. draw() does not know which choice was
    // made, so the word is written afterwards; READ is padded to cover PROGRAM.
    draw();
    screen_.select(Screen::Role::Normal);
    screen_.write_at(kValueColumn, row_of(kReadProgram), program ? "PROGRAM" : "READ   ");
  }

  // Borrowed from the caller and dereferenced in read_or_program, so it must be set and still
  // alive whenever run() is used.
  RadioLink* link_;
  TxBDelayEffect raised_ = TxBDelayEffect::kNothingRaised;
};

}  // namespace

void draw_initial_setup(Screen& screen, ProgramData& data) {
  PageContext context{screen, data};
  // The page is a temporary that ends with this statement, while context is a named local and
  // outlives it.
  InitialSetupPage(context, nullptr).draw();
}

void run_initial_setup(Screen& screen, ProgramData& data, RadioLink& link) {
  PageContext context{screen, data};
  InitialSetupPage(context, &link).run();
}

}  // namespace kv570
