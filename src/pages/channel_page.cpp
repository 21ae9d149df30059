#include "pages/channel_page.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>

#include "console/catalogues.h"
#include "console/prompts.h"
#include "data/defaults.h"
#include "data/tone_tables.h"
#include "pages/channel_rules.h"
#include "pages/frequency_entry.h"
#include "pages/page_header.h"
#include "pages/side_key_rules.h"

namespace kv570 {

namespace {

enum Item {
  kChannelNumber = 1,
  kRxFrequency = 2,
  kTxFrequency = 3,
  kRxToneType = 4,
  kRxToneCode = 5,
  kRxDcsPhase = 6,
  kTxToneType = 7,
  kTxToneCode = 8,
  kTxDcsPhase = 9,
  kTxTimer = 10,
  kTxInhibitTimer = 11,
  kBusyLockout = 12,
  kToneLockout = 13,
  kLowPower = 14,
  kSquelchSelect = 15,
  kBurstTone = 16,
  kSelcallMenu = 17,
  kEmergencyChannel = 18,
  kModifyDelete = 19,
};

constexpr int kLeftLabel = 3;
constexpr int kLeftValue = 29;
constexpr int kRightLabel = 46;
constexpr int kRightValue = 72;
constexpr int kToneRowWidth = 37;  // label and values of a tone row, from column 3

constexpr int kPromptChannelNumber = 73;
constexpr int kPromptToneType = 76;
constexpr int kPromptRxCtcss = 77;
constexpr int kPromptRxDcs = 78;
constexpr int kPromptTxCtcss = 79;
constexpr int kPromptTxDcs = 80;

// Selcall menu choice: 0 OFF, 1..7 the menus, 8 TWO TONE.
constexpr int kChoiceTwoTone = 8;

enum class ToneKind { None, Ctcss, Dcs };

ToneKind tone_kind(std::uint8_t type) {
  if (type == kToneCtcss) return ToneKind::Ctcss;
  if (type == kToneDcs) return ToneKind::Dcs;
  return ToneKind::None;
}

// The tone type choice runs NO TONE, CTCSS, DCS.
constexpr std::uint8_t kToneTypeOfChoice[] = {kToneNone, kToneCtcss, kToneDcs};
int tone_type_choice(std::uint8_t type) { return static_cast<int>(tone_kind(type)); }

// The rows of one direction's squelch tone.
struct ToneRows {
  int type_row;
  int code_row;
  int phase_row;
  int code_item;
  const char* ctcss_label;
  const char* dcs_label;
  const char* phase_label;
  int ctcss_prompt;
  int dcs_prompt;
};
constexpr ToneRows kRxRows{11, 12, 13, kRxToneCode, "RX CTCSS TONE (Hz)      :", "RX DCS CODE             :",
                           "RX DCS PHASE            :", kPromptRxCtcss, kPromptRxDcs};
constexpr ToneRows kTxRows{16, 17, 18, kTxToneCode, "TX CTCSS TONE (Hz)      :", "TX DCS CODE             :",
                           "TX DCS PHASE            :", kPromptTxCtcss, kPromptTxDcs};

// "%3d", a blank and the long tone text, as on the entry line and the page.
std::string tone_code_text(std::uint8_t type, int index) {
  std::string text = format_number("%3d ", index);
  std::string label(tone_label(type, index, ToneForm::Long));
  label.resize(7, ' ');
  return text + label;
}

class ChannelPage : public TablePage {
 public:
  explicit ChannelPage(PageContext& context) : TablePage(context, 5) {
    headings_ = {{"< CHANNEL DATA >", 1, 4},
                 {"( RX TONE CODE )", 1, 10},
                 {"( TX TONE CODE )", 1, 15},
                 {"( CHANNEL STATUS )", 44, 4}};
    build_items();
    build_moves();
  }

  void draw() override {
    channel_ = 0;
    draw_page_frame(screen_, number());
    screen_.set_attribute(kHeadingAttribute);
    for (const auto& heading : headings_) screen_.write_at(heading.column, heading.row, heading.text);
    screen_.select(Screen::Role::Normal);
    for (const auto& item : items_) {
      if (!is_tone_row_item(item.number)) draw_label(item);
    }
    update_remaining_counters(screen_, data_);
    if (has_group()) show_channel();
  }

  int on_key(int item, KeyCode key) override {
    if (key == key::kHome || key == key::kEnd) {
      const std::size_t count = std::min<std::size_t>(data_.group.channel_count, kChannelCount);
      if (!has_group() || count == 0) return item;
      if (key == key::kHome) {
        channel_ = channel_ == 0 || channel_ >= count ? count - 1 : channel_ - 1;
      } else {
        channel_ = channel_ + 1 >= count ? 0 : channel_ + 1;
      }
      show_channel();
      show_prompt(screen_, kPromptBlank);
      return kChannelNumber;
    }
    return TablePage::on_key(item, key);
  }

  int on_enter(int item) override {
    switch (item) {
      case kChannelNumber:
        enter_channel_number();
        break;
      case kRxFrequency:
        enter_rx_frequency(screen_, data_, channel_);
        break;
      case kTxFrequency:
        enter_tx_frequency(screen_, data_, channel_);
        if (!is_frequency_set(channel().tx_frequency)) clear_transmit_settings();
        break;
      case kRxToneType:
      case kTxToneType:
        normalise_tone_types();
        TablePage::on_enter(item);
        break;
      default:
        TablePage::on_enter(item);
        break;
    }
    check_after_edit(item);
    return item == kModifyDelete ? kChannelNumber : item;
  }

 protected:
  bool item_shown(int number) const override {
    if (!is_tone_row_item(number)) return true;
    if (!has_group()) return false;
    const ToneKind kind = tone_kind(number < kTxToneType ? channel().rx_tone_type : channel().tx_tone_type);
    const bool phase_row = number == kRxDcsPhase || number == kTxDcsPhase;
    return phase_row ? kind == ToneKind::Dcs : kind != ToneKind::None;
  }

  void after_store(int number, int old_value, int new_value) override {
    switch (number) {
      case kRxToneType:
      case kTxToneType:
        tone_type_stored(number == kRxToneType, old_value != new_value);
        break;
      case kTxTimer:
        if (new_value == 0) {
          // The inhibit timer runs only with the TX timer.
          channel().tx_inhibit_timer_enable = 0;
          draw_value(kTxInhibitTimer);
        }
        break;
      case kSelcallMenu:
        draw_value(kEmergencyChannel);
        break;
      case kModifyDelete:
        if (new_value == 1) delete_channel();
        break;
      default:
        break;
    }
  }

 private:
  ChannelData& channel() { return data_.group.channels[channel_]; }
  const ChannelData& channel() const { return data_.group.channels[channel_]; }
  bool has_group() const { return data_.group_count > 0; }
  bool rx_set() const { return is_frequency_set(channel().rx_frequency); }
  bool tx_set() const { return is_frequency_set(channel().tx_frequency); }
  ToneKind rx_kind() const { return tone_kind(channel().rx_tone_type); }
  ToneKind tx_kind() const { return tone_kind(channel().tx_tone_type); }
  std::size_t group_size() const { return std::min<std::size_t>(data_.group.channel_count, kChannelCount); }
  static bool is_tone_row_item(int number) {
    return number == kRxToneCode || number == kRxDcsPhase || number == kTxToneCode || number == kTxDcsPhase;
  }

  // Left and Right change nothing while the channel does not transmit.
  ChoiceList needs_tx(ChoiceList choices) {
    const ChoiceList plain = choices;
    choices.step_left = [this, plain](int v) { return tx_set() ? step_choice(plain, v, false) : v; };
    choices.step_right = [this, plain](int v) { return tx_set() ? step_choice(plain, v, true) : v; };
    return choices;
  }

  // OFF with Left; ON with Right only while the channel transmits.
  ChoiceList on_with_tx() {
    ChoiceList choices = off_on_choices();
    choices.step_left = [](int) { return 0; };
    choices.step_right = [this](int) { return tx_set() ? 1 : 0; };
    return choices;
  }

  ChoiceList tone_code_choices(bool rx) {
    ChoiceList choices;
    const auto type = [this, rx] { return rx ? channel().rx_tone_type : channel().tx_tone_type; };
    choices.text = [type](int v) { return tone_code_text(type(), v); };
    choices.step_left = [type](int v) {
      const int last = tone_entry_count(type());
      return v <= 1 || v > last ? last : v - 1;
    };
    choices.step_right = [type](int v) {
      const int last = tone_entry_count(type());
      return v >= last || v < 1 ? 1 : v + 1;
    };
    return choices;
  }

  ChoiceList selcall_menu_choices() {
    ChoiceList choices;
    choices.text = [](int v) {
      return v == 0 ? std::string("OFF     ") : v == kChoiceTwoTone ? std::string("TWO TONE") : format_number("%-8d", v);
    };
    choices.step_right = [this](int v) {
      const int menus = data_.selcall.selcall_menu_count;
      if (v < menus) return v + 1;
      return v != kChoiceTwoTone && two_tone_enabled() ? kChoiceTwoTone : 0;
    };
    choices.step_left = [this](int v) {
      const int menus = data_.selcall.selcall_menu_count;
      if (v == 0) return two_tone_enabled() ? kChoiceTwoTone : menus;
      return std::min(v - 1, menus);
    };
    return choices;
  }

  bool two_tone_enabled() const { return data_.two_tone.two_tone_enable != 0; }

  void build_items() {
    auto left = [](int number, const char* label, int row, int prompt, ChoiceList choices) {
      return PageItem{number, label, kLeftLabel, row, {prompt, std::move(choices), kLeftValue, row, {}}, {}, {}};
    };
    auto right = [](int number, const char* label, int row, int prompt, ChoiceList choices) {
      return PageItem{number, label, kRightLabel, row, {prompt, std::move(choices), kRightValue, row, {}}, {}, {}};
    };
    // A field of the channel shown.
    auto bind = [this](PageItem item, auto ChannelData::*field) {
      using Field = std::remove_reference_t<decltype(std::declval<ChannelData&>().*field)>;
      item.get = [this, field] { return static_cast<int>(channel().*field); };
      item.set = [this, field](int v) { channel().*field = static_cast<Field>(v); };
      return item;
    };
    auto tone_type = [this](PageItem item, std::uint8_t ChannelData::*field) {
      item.get = [this, field] { return tone_type_choice(channel().*field); };
      item.set = [this, field](int v) { channel().*field = kToneTypeOfChoice[v]; };
      return item;
    };
    const ChoiceList tone_types = list_choices({"NO TONE", "CTCSS  ", "DCS    "});
    const ChoiceList phases = two_choices("NORMAL", "INVERT");

    items_ = {
        PageItem{kChannelNumber, "CHANNEL NUMBER(01-16)   :", kLeftLabel, 5, {}, {}, {}},
        PageItem{kRxFrequency, "RX FREQUENCY (MHz)      :", kLeftLabel, 6, {}, {}, {}},
        PageItem{kTxFrequency, "TX FREQUENCY (MHz)      :", kLeftLabel, 7, {}, {}, {}},
        tone_type(left(kRxToneType, "RX TONE TYPE            :", 11, kPromptToneType, tone_types),
                  &ChannelData::rx_tone_type),
        bind(left(kRxToneCode, kRxRows.ctcss_label, 12, kPromptRxCtcss, tone_code_choices(true)),
             &ChannelData::rx_tone_code),
        bind(left(kRxDcsPhase, kRxRows.phase_label, 13, 81, phases), &ChannelData::rx_dcs_phase),
        tone_type(left(kTxToneType, "TX TONE TYPE            :", 16, kPromptToneType, needs_tx(tone_types)),
                  &ChannelData::tx_tone_type),
        bind(left(kTxToneCode, kTxRows.ctcss_label, 17, kPromptTxCtcss, tone_code_choices(false)),
             &ChannelData::tx_tone_code),
        bind(left(kTxDcsPhase, kTxRows.phase_label, 18, 82, phases), &ChannelData::tx_dcs_phase),
        bind(right(kTxTimer, "TX TIMER ENABLE         :", 5, 83, needs_tx(off_on_choices())),
             &ChannelData::tx_timer_enable),
        bind(right(kTxInhibitTimer, "TX INHIBIT TIMER ENABLE :", 6, 84, needs_tx(off_on_choices())),
             &ChannelData::tx_inhibit_timer_enable),
        bind(right(kBusyLockout, "BUSY LOCKOUT ENABLE     :", 7, 85, needs_tx(off_on_choices())),
             &ChannelData::busy_lockout_enable),
        right(kToneLockout, "TONE LOCKOUT            :", 8, 86, list_choices({"OFF      ", "INCORRECT", "CORRECT  "})),
        bind(right(kLowPower, "LOW POWER               :", 9, 88, on_with_tx()), &ChannelData::low_power),
        bind(right(kSquelchSelect, "SQUELCH SELECT          :", 10, 118, two_choices("EXTERNAL", "INTERNAL")),
             &ChannelData::squelch_select),
        bind(right(kBurstTone, "BURST TONE ENABLE       :", 11, 116, needs_tx(off_on_choices())),
             &ChannelData::burst_tone_enable),
        right(kSelcallMenu, "SELCALL MENU NUMBER     :", 13, 87, selcall_menu_choices()),
        right(kEmergencyChannel, "EMERGENCY CHANNEL       :", 14, 89, on_with_tx()),
        right(kModifyDelete, "MODIFY/DELETE SELECT     ", 19, 91, two_choices("MODIFY", "DELETE")),
    };

    PageItem& tone_lockout = find_item(items_, kToneLockout);
    const ChoiceList lockout_list = tone_lockout.field.choices;
    // The choice falls back to OFF while the channel does not transmit.
    tone_lockout.field.choices.step_left = [this, lockout_list](int v) {
      return tx_set() ? step_choice(lockout_list, v, false) : 0;
    };
    tone_lockout.field.choices.step_right = [this, lockout_list](int v) {
      return tx_set() ? step_choice(lockout_list, v, true) : 0;
    };
    tone_lockout.get = [this] { return channel().tone_lockout == 0 ? 0 : 1 + (channel().tone_lockout_type != 0); };
    tone_lockout.set = [this](int v) {
      channel().tone_lockout = v == 0 ? 0 : 1;
      if (v != 0) channel().tone_lockout_type = static_cast<std::uint8_t>(v - 1);
    };
    tone_lockout.field.accept = [this](int v) {
      return v != 0 && !has_rx_tone(channel()) ? msg::kSetCtcssOrDcs : kAccepted;
    };

    find_item(items_, kTxInhibitTimer).field.accept = [this](int v) {
      return v == 1 && channel().tx_timer_enable == 0 ? msg::kTxTimerNotEnable : kAccepted;
    };
    find_item(items_, kBurstTone).field.accept = [this](int v) {
      return v == 1 && data_.burst_tone.frequency == 0xFFFF ? msg::kSetBurstToneFrequency : kAccepted;
    };

    PageItem& selcall = find_item(items_, kSelcallMenu);
    selcall.get = [this] { return channel().selcall_enable == 0 ? 0 : channel().selcall_menu_number + 1; };
    selcall.field.accept = [this](int v) {
      if (v != 0) drop_emergency_if_pager_and_emergency();
      return kAccepted;
    };
    selcall.set = [this](int v) { store_selcall_menu(v); };

    PageItem& emergency = find_item(items_, kEmergencyChannel);
    emergency.get = [this] { return static_cast<int>(channel().emergency_channel); };
    emergency.field.accept = [this](int v) { return v == 1 ? emergency_refusal(data_, channel_) : kAccepted; };
    emergency.set = [this](int v) {
      if (v == 1) {
        channel().emergency_channel = 1;
        data_.group.emergency_channel_number = static_cast<std::uint8_t>(channel_ + 1);
      } else {
        clear_emergency_channel();
      }
    };

    PageItem& modify = find_item(items_, kModifyDelete);
    modify.get = [] { return 0; };
    modify.set = [](int) {};
  }

  void build_moves() {
    const auto group = [this] { return has_group(); };
    const auto rx = [this] { return rx_set(); };
    const auto rx_none = [this] { return rx_kind() == ToneKind::None; };
    const auto rx_ctcss = [this] { return rx_kind() == ToneKind::Ctcss; };
    const auto tx_none = [this] { return tx_kind() == ToneKind::None; };
    const auto tx_ctcss = [this] { return tx_kind() == ToneKind::Ctcss; };
    moves_ = {
        {kChannelNumber, key::kDown, kRxFrequency, group},
        {kRxFrequency, key::kDown, kTxFrequency, rx},
        {kTxFrequency, key::kDown, kRxToneType, {}},
        {kRxToneType, key::kDown, kTxToneType, rx_none},
        {kRxToneType, key::kDown, kRxToneCode, {}},
        {kRxToneCode, key::kDown, kTxToneType, rx_ctcss},
        {kRxToneCode, key::kDown, kRxDcsPhase, {}},
        {kRxDcsPhase, key::kDown, kTxToneType, {}},
        {kTxToneType, key::kDown, kTxTimer, tx_none},
        {kTxToneType, key::kDown, kTxToneCode, {}},
        {kTxToneCode, key::kDown, kTxTimer, tx_ctcss},
        {kTxToneCode, key::kDown, kTxDcsPhase, {}},
        {kTxDcsPhase, key::kDown, kTxTimer, {}},

        {kRxFrequency, key::kUp, kChannelNumber, {}},
        {kTxFrequency, key::kUp, kRxFrequency, {}},
        {kRxToneType, key::kUp, kTxFrequency, {}},
        {kRxToneCode, key::kUp, kRxToneType, {}},
        {kRxDcsPhase, key::kUp, kRxToneCode, {}},
        {kTxToneType, key::kUp, kRxToneType, rx_none},
        {kTxToneType, key::kUp, kRxToneCode, rx_ctcss},
        {kTxToneType, key::kUp, kRxDcsPhase, {}},
        {kTxToneCode, key::kUp, kTxToneType, {}},
        {kTxDcsPhase, key::kUp, kTxToneCode, {}},
        {kTxTimer, key::kUp, kTxToneType, tx_none},
        {kTxTimer, key::kUp, kTxToneCode, tx_ctcss},
        {kTxTimer, key::kUp, kTxDcsPhase, {}},

        {kChannelNumber, key::kRight, kTxTimer, [this] { return has_group() && rx_set(); }},
        {kRxFrequency, key::kRight, kTxInhibitTimer, rx},
        {kTxFrequency, key::kRight, kBusyLockout, {}},
        {kRxToneType, key::kRight, kBurstTone, {}},
        {kRxToneCode, key::kRight, kBurstTone, {}},
        {kRxDcsPhase, key::kRight, kSelcallMenu, {}},
        {kTxToneType, key::kRight, kEmergencyChannel, {}},
        {kTxToneCode, key::kRight, kModifyDelete, {}},
        {kTxDcsPhase, key::kRight, kModifyDelete, {}},

        {kTxTimer, key::kLeft, kChannelNumber, {}},
        {kTxInhibitTimer, key::kLeft, kRxFrequency, {}},
        {kBusyLockout, key::kLeft, kTxFrequency, {}},
        {kToneLockout, key::kLeft, kTxFrequency, {}},
        {kLowPower, key::kLeft, kTxFrequency, {}},
        {kSquelchSelect, key::kLeft, kRxToneType, {}},
        {kBurstTone, key::kLeft, kRxToneType, {}},
        {kSelcallMenu, key::kLeft, kRxToneType, rx_none},
        {kSelcallMenu, key::kLeft, kRxToneCode, rx_ctcss},
        {kSelcallMenu, key::kLeft, kRxDcsPhase, {}},
        {kEmergencyChannel, key::kLeft, kTxToneType, {}},
        {kModifyDelete, key::kLeft, kTxToneType, tx_none},
        {kModifyDelete, key::kLeft, kTxToneCode, tx_ctcss},
        {kModifyDelete, key::kLeft, kTxDcsPhase, {}},
    };
    // The right part is one column in order, stopping at both ends.
    for (const Move& m : ordered_moves({kTxTimer, kTxInhibitTimer, kBusyLockout, kToneLockout, kLowPower,
                                        kSquelchSelect, kBurstTone, kSelcallMenu, kEmergencyChannel, kModifyDelete})) {
      moves_.push_back(m);
    }
  }

  // The channel number and every value of the channel shown.
  void show_channel() {
    normalise_tone_types();
    ChannelData& c = channel();
    const std::uint16_t range = data_.initial.frequency_range;
    screen_.select(Screen::Role::Normal);
    screen_.printf_at(kLeftValue, 5, "%02d", static_cast<int>(channel_ + 1));
    screen_.write_at(kLeftValue, 6, frequency_text(c.rx_frequency, c.frequency_grid, range));
    screen_.write_at(kLeftValue, 7, frequency_text(c.tx_frequency, c.frequency_grid, range));
    draw_value(kRxToneType);
    draw_tone_rows(kRxRows, c.rx_tone_type, c.rx_tone_code, c.rx_dcs_phase);
    draw_value(kTxToneType);
    draw_tone_rows(kTxRows, c.tx_tone_type, c.tx_tone_code, c.tx_dcs_phase);
    for (int item = kTxTimer; item <= kModifyDelete; ++item) draw_value(item);
  }

  // A channel without either tone index has no tone types either.
  void normalise_tone_types() {
    ChannelData& c = channel();
    if (c.rx_tone_code == 0 && c.tx_tone_code == 0) {
      c.rx_tone_type = kToneNone;
      c.tx_tone_type = kToneNone;
    }
    sync_tone_items();
  }

  // The code items take the label and prompt of their tone type.
  void sync_tone_items() {
    for (const ToneRows* rows : {&kRxRows, &kTxRows}) {
      const bool ctcss = tone_kind(rows == &kRxRows ? channel().rx_tone_type : channel().tx_tone_type) == ToneKind::Ctcss;
      PageItem& code = find_item(items_, rows->code_item);
      code.label = ctcss ? rows->ctcss_label : rows->dcs_label;
      code.field.prompt = ctcss ? rows->ctcss_prompt : rows->dcs_prompt;
    }
  }

  void draw_tone_rows(const ToneRows& rows, std::uint8_t type, std::uint8_t index, std::uint8_t phase) {
    screen_.select(Screen::Role::Normal);
    const ToneKind kind = tone_kind(type);
    if (kind == ToneKind::None) {
      screen_.blank_at(kLeftLabel, rows.code_row, kToneRowWidth);
    } else {
      screen_.write_at(kLeftLabel, rows.code_row, kind == ToneKind::Ctcss ? rows.ctcss_label : rows.dcs_label);
      screen_.write_at(kLeftValue, rows.code_row, tone_code_text(type, index));
    }
    if (kind == ToneKind::Dcs) {
      screen_.write_at(kLeftLabel, rows.phase_row, rows.phase_label);
      screen_.write_at(kLeftValue, rows.phase_row, phase == 0 ? "NORMAL" : "INVERT");
    } else {
      screen_.blank_at(kLeftLabel, rows.phase_row, kToneRowWidth);
    }
  }

  void tone_type_stored(bool rx, bool changed) {
    ChannelData& c = channel();
    const std::uint8_t type = rx ? c.rx_tone_type : c.tx_tone_type;
    std::uint8_t& code = rx ? c.rx_tone_code : c.tx_tone_code;
    std::uint8_t& phase = rx ? c.rx_dcs_phase : c.tx_dcs_phase;
    if (changed) code = 1;
    const ToneKind kind = tone_kind(type);
    if (kind == ToneKind::None) code = 0;
    if (kind != ToneKind::Dcs) phase = 0;
    sync_tone_items();
    draw_tone_rows(rx ? kRxRows : kTxRows, type, code, phase);
  }

  void enter_channel_number() {
    if (!has_group()) {
      data_.group_count = 1;
      data_.group.channel_count = kChannelCount;
      data_.channel_count = kChannelCount;
      update_remaining_counters(screen_, data_);
      channel_ = 0;
      show_channel();
    }
    const int count = data_.group.channel_count;
    const bool can_add = data_.channels_full == 0 && count < static_cast<int>(kChannelCount);
    const int highest = std::max(can_add ? count + 1 : count, 1);
    ChoiceField field{kPromptChannelNumber,
                      number_choices(1, highest, 2, [](int v) { return format_number("%02d", v); }), kLeftValue, 5,
                      {}};
    const auto chosen = run_choice_editor(screen_, field, static_cast<int>(channel_ + 1));
    if (!chosen) return;
    if (can_add && *chosen == count + 1) {
      // A new, unused channel at the end of the group.
      make_channel_defaults(data_.group.channels[static_cast<std::size_t>(count)], data_.initial.frequency_range);
      ++data_.group.channel_count;
      ++data_.channel_count;
    }
    channel_ = static_cast<std::size_t>(*chosen - 1);
    show_channel();
  }

  // TX OFF takes every setting that needs a transmitter with it.
  void clear_transmit_settings() {
    kv570::clear_transmit_settings(channel());
    screen_.select(Screen::Role::Normal);
    screen_.write_at(kLeftValue, kTxRows.type_row, "NO TONE");
    screen_.blank_at(kLeftLabel, kTxRows.code_row, kToneRowWidth);
    screen_.blank_at(kLeftLabel, kTxRows.phase_row, kToneRowWidth);
    for (int row : {5, 6, 7, 11}) screen_.write_at(kRightValue, row, "OFF");
    screen_.write_at(kRightValue, 8, "OFF      ");
    sync_tone_items();
  }

  void clear_emergency_channel() {
    if (channel().emergency_channel == 1) {
      channel().emergency_channel = 0;
      data_.group.emergency_channel_number = kNoChannel;
    }
  }

  // Before a menu is assigned: a group that mixes PAGER and EMERGENCY menus
  // loses its emergency channel.
  void drop_emergency_if_pager_and_emergency() {
    if (!pager_and_emergency_mixed(data_)) return;
    show_message(screen_, msg::kDeletedEmergencyChannel);
    for (std::size_t i = 0; i < group_size(); ++i) {
      ChannelData& c = data_.group.channels[i];
      if (c.selcall_enable != 0) c.emergency_channel = 0;
    }
    data_.group.emergency_channel_number = kNoChannel;
  }

  void store_selcall_menu(int choice) {
    ChannelData& c = channel();
    if (choice == 0) {
      c.selcall_enable = 0;
      c.selcall_menu_number = 0;
      clear_emergency_channel();
      return;
    }
    c.selcall_enable = 1;
    c.selcall_menu_number = static_cast<std::uint8_t>(choice - 1);
    if (choice == kChoiceTwoTone || !has_emergency_code(selcall_menu_of(data_, c))) clear_emergency_channel();
  }

  void delete_channel() {
    ChannelGroup& group = data_.group;
    ChannelData& c = channel();
    if (c.emergency_channel == 1 || group.emergency_channel_number == channel_ + 1) {
      group.emergency_channel_number = kNoChannel;
    }
    if (c.priority_1 != 0) group.priority_1_channel = kNoChannel;
    if (c.priority_2 != 0) group.priority_2_channel = kNoChannel;
    // A PRI2 channel without a PRI1 channel takes its place.
    if (group.priority_1_channel == kNoChannel && group.priority_2_channel < kChannelCount) {
      ChannelData& promoted = group.channels[group.priority_2_channel];
      promoted.priority_1 = 1;
      promoted.priority_2 = 0;
      group.priority_1_channel = group.priority_2_channel;
      group.priority_2_channel = kNoChannel;
    }
    make_channel_defaults(c, data_.initial.frequency_range);
    show_channel();
  }

  void check_after_edit(int item) {
    if (item == kChannelNumber || item == kRxFrequency || item == kModifyDelete) {
      update_remaining_counters(screen_, data_);
    }
    drop_scan_keys_without_members(data_);
    drop_emergency_keys_without_emergency_channel(data_);
    // Tone lockout needs a receive tone.
    if (!has_rx_tone(channel())) {
      channel().tone_lockout = 0;
      channel().tone_lockout_type = 0;
      screen_.select(Screen::Role::Normal);
      screen_.write_at(kRightValue, 8, "OFF      ");
    }
  }

  std::size_t channel_ = 0;
};

}  // namespace

std::unique_ptr<Page> make_channel_page(PageContext& context) { return std::make_unique<ChannelPage>(context); }

}  // namespace kv570
