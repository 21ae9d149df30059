/*
 * Edits one channel of the group at a time on a page of labelled fields. The constructor builds
 * the items and the key moves once; their callbacks read channel_ when they run, so changing
 * channel means setting that index and redrawing. Keys arrive through on_key, which pages between
 * channels, and on_enter, which runs an editor. After an edit the channel rules settle the
 * settings that depend on it, and the values are drawn again from the record. The two tone code
 * items are replaced before each such redraw, because their setting follows the channel's tone
 * type.
 */
#include "pages/channel_page.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "console/catalogues.h"
#include "console/prompts.h"
#include "data/tone_tables.h"
#include "model/channel_rules.h"
#include "pages/frequency_entry.h"
#include "pages/page_header.h"
#include "settings/channel_catalogue.h"

namespace kv570 {

namespace {

// The order of these numbers matters: item_shown takes a tone row below kTxToneType as RX and the
// rest as TX, and draw_channel_values draws each number from kTxTimer to kModifyDelete in one
// loop.
enum Item {
  kChannelNumber = kChannelNumberItem,
  kRxFrequency = kRxFrequencyItem,
  kTxFrequency = kTxFrequencyItem,
  kRxToneType = kRxToneTypeItem,
  kRxToneCode = kRxToneCodeItem,
  kRxDcsPhase = kRxDcsPhaseItem,
  kTxToneType = kTxToneTypeItem,
  kTxToneCode = kTxToneCodeItem,
  kTxDcsPhase = kTxDcsPhaseItem,
  kTxTimer = kTxTimerItem,
  kTxInhibitTimer = kTxInhibitTimerItem,
  kBusyLockout = kBusyLockoutItem,
  kToneLockout = kToneLockoutItem,
  kLowPower = kLowPowerItem,
  kSquelchSelect = kSquelchSelectItem,
  kBurstTone = kBurstToneItem,
  kSelcallMenu = kSelcallMenuItem,
  kEmergencyChannel = kEmergencyChannelItem,
  kModifyDelete = 19,  // the page's own: not a setting of the channel
};

// A left label fills columns 3 to 26 and its value starts at 29; a right label fills 46 to 69 and
// its value starts at 72.
constexpr int kLeftLabel = 3;
constexpr int kLeftValue = 29;
constexpr int kRightLabel = 46;
constexpr int kRightValue = 72;
constexpr int kLabelWidth = 24;
// Tone code text is eleven columns wide from column 29, so it ends at column 39, which is also
// where 37 columns from column 3 end.
constexpr int kToneRowWidth = 37;  // label and values of a tone row, from column 3

constexpr int kPromptChannelNumber = 73;
constexpr int kPromptToneType = 76;
constexpr int kPromptRxCtcss = 77;
constexpr int kPromptRxDcs = 78;
constexpr int kPromptTxCtcss = 79;
constexpr int kPromptTxDcs = 80;

enum class ToneKind { None, Ctcss, Dcs };

// A type that is neither CTCSS nor DCS counts as no tone, so an unknown value in the record hides
// the code and phase rows.
ToneKind tone_kind(std::uint8_t type) {
  if (type == kToneCtcss) return ToneKind::Ctcss;
  if (type == kToneDcs) return ToneKind::Dcs;
  return ToneKind::None;
}

// The rows of one direction's squelch tone.
struct ToneRows {
  bool rx;
  int code_row;
  int phase_row;
  int code_item;
  int phase_item;
  int ctcss_prompt;
  int dcs_prompt;
};
constexpr ToneRows kRxRows{true, 12, 13, kRxToneCode, kRxDcsPhase, kPromptRxCtcss, kPromptRxDcs};
constexpr ToneRows kTxRows{false, 17, 18, kTxToneCode, kTxDcsPhase, kPromptTxCtcss, kPromptTxDcs};

// Where each setting chosen by Left and Right stands: item, column, row and
// prompt, in the page's order (a tone code row takes its place in
// sync_tone_items, after the channel's tone type).
struct ChoicePlace {
  int item;
  bool right;
  int row;
  int prompt;
};
// The RX and TX tone codes are missing here because their setting and prompt change with the tone
// type, which a constant table cannot express.
constexpr ChoicePlace kChoicePlaces[] = {
    {kRxToneType, false, 11, kPromptToneType}, {kRxDcsPhase, false, 13, 81},  {kTxToneType, false, 16, kPromptToneType},
    {kTxDcsPhase, false, 18, 82},             {kTxTimer, true, 5, 83},       {kTxInhibitTimer, true, 6, 84},
    {kBusyLockout, true, 7, 85},              {kToneLockout, true, 8, 86},   {kLowPower, true, 9, 88},
    {kSquelchSelect, true, 10, 118},          {kBurstTone, true, 11, 116},   {kSelcallMenu, true, 13, 87},
    {kEmergencyChannel, true, 14, 89},
};

// The two tone codes are answered before the table is searched. build_items passes its choice
// items through here, so an item without a rule throws while the page is being constructed, not
// later during an edit.
ChannelSetting rule_setting(int item) {
  if (item == kRxToneCode) return ChannelSetting::kRxToneCode;
  if (item == kTxToneCode) return ChannelSetting::kTxToneCode;
  for (const ChannelChoiceSetting& choice : kChannelChoiceSettings) {
    if (choice.item == item) return choice.setting;
  }
  throw std::logic_error("channel page item " + std::to_string(item) + " has no channel setting");
}

const Setting& channel_catalogue_setting(int item) { return catalogue_setting(SettingSection::kChannel, item); }

// "%3d", a blank and the long tone text, as on the entry line and the page.
std::string tone_code_text(std::uint8_t type, int index) {
  // The number and its blank take four columns and the label is padded or cut to seven. The text
  // thus keeps one width, and a short tone name overwrites a longer one completely.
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
    // A full draw starts again at the first channel; show_part can then select another.
    channel_ = 0;
    draw_page_frame(screen_, number());
    screen_.set_attribute(kHeadingAttribute);
    for (const auto& heading : headings_) screen_.write_at(heading.column, heading.row, heading.text);
    screen_.select(Screen::Role::Normal);
    for (const auto& item : items_) {
      // Tone row labels are left to show_channel, which writes or blanks them by the channel's
      // tone type. Without a group they stay off the page.
      if (!is_tone_row_item(item.number)) draw_label(item);
    }
    update_remaining_counters(screen_, data_);
    if (has_group()) show_channel();
  }

  // Takes the number as the user sees it, from 1. In a group of 5, number 5 selects index 4, while
  // 0 and 6 return false and leave the page as it was.
  bool show_part(int channel_number) override {
    if (!has_group() || channel_number < 1 || static_cast<std::size_t>(channel_number) > group_size()) return false;
    channel_ = static_cast<std::size_t>(channel_number - 1);
    show_channel();
    return true;
  }

  int on_key(int item, KeyCode key) override {
    if (key == key::kHome || key == key::kEnd) {
      const std::size_t count = std::min<std::size_t>(data_.group.channel_count, kChannelCount);
      // The test for an empty group must come before the steps below, since count - 1 would wrap
      // around at zero.
      if (!has_group() || count == 0) return item;
      if (key == key::kHome) {
        // Home steps back and End steps forward, both wrapping: with 5 channels, Home at index 0
        // gives 4 and End at index 4 gives 0. An index beyond the group is also brought back into
        // it, to the last channel by Home and to the first by End.
        channel_ = channel_ == 0 || channel_ >= count ? count - 1 : channel_ - 1;
      } else {
        channel_ = channel_ + 1 >= count ? 0 : channel_ + 1;
      }
      show_channel();
      show_prompt(screen_, kPromptBlank);
      // The cursor goes to the channel number whichever field it was on, so it cannot remain on a
      // tone row that the new channel does not have.
      return kChannelNumber;
    }
    return TablePage::on_key(item, key);
  }

  // The channel number and the two frequencies have editors of their own; the other items use the
  // table page's. All of them end in check_after_edit, even when the user left the editor with
  // Esc.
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
        break;
      case kRxToneType:
      case kTxToneType:
        // Tidying comes first so that the editor works on the tone types as tidying leaves them.
        tidy_tone_types(data_, channel_);
        TablePage::on_enter(item);
        break;
      default:
        TablePage::on_enter(item);
        break;
    }
    check_after_edit(item);
    // After MODIFY or DELETE the cursor returns to the channel number, ready for choosing another
    // channel.
    return item == kModifyDelete ? kChannelNumber : item;
  }

 protected:
  // A code row needs CTCSS or DCS, a phase row needs DCS, and without a group neither is shown.
  // The group is tested before channel() is read.
  bool item_shown(int number) const override {
    if (!is_tone_row_item(number)) return true;
    if (!has_group()) return false;
    const ToneKind kind = tone_kind(number < kTxToneType ? channel().rx_tone_type : channel().tx_tone_type);
    const bool phase_row = number == kRxDcsPhase || number == kTxDcsPhase;
    return phase_row ? kind == ToneKind::Dcs : kind != ToneKind::None;
  }

  void after_store(int number, int /*old_value*/, int new_value) override {
    // The deletion happens here because the item's own set stores nothing; 1 is the DELETE choice.
    // The slot at channel_ is then tidied as it stands after the deletion, and on_enter settles
    // and redraws it.
    if (number == kModifyDelete && new_value == 1) {
      delete_channel(data_, channel_);
      tidy_tone_types(data_, channel_);
    }
  }

 private:
  // There is no range check, so channel_ must be kept within the array by whoever sets it.
  ChannelData& channel() { return data_.group.channels[channel_]; }
  const ChannelData& channel() const { return data_.group.channels[channel_]; }
  bool has_group() const { return data_.group_count > 0; }
  bool rx_set() const { return channel_receives(channel()); }
  ToneKind rx_kind() const { return tone_kind(channel().rx_tone_type); }
  ToneKind tx_kind() const { return tone_kind(channel().tx_tone_type); }
  // The stored count is capped at the size of the array, so a larger count in the data cannot lead
  // to an index past its end.
  std::size_t group_size() const { return std::min<std::size_t>(data_.group.channel_count, kChannelCount); }
  static bool is_tone_row_item(int number) {
    return number == kRxToneCode || number == kRxDcsPhase || number == kTxToneCode || number == kTxDcsPhase;
  }

  // The code texts follow the tone type of their row.
  ChoiceList tone_code_choices(bool rx) {
    ChoiceList choices;
    // The type is looked up each time a text is made, not when the list is built, so the text
    // follows the channel being shown.
    const auto type = [this, rx] { return rx ? channel().rx_tone_type : channel().tx_tone_type; };
    choices.text = [type](int v) { return tone_code_text(type(), v); };
    return choices;
  }

  // A menu number beyond the words (a damaged file's) is shown as its number.
  static ChoiceList selcall_menu_choices(const Setting& setting) {
    ChoiceList choices = word_choices(setting);
    choices.text = [words = choices.text](int v) {
      const std::string word = words(v);
      // The number is padded to eight columns, so 12 becomes "12" and six blanks, which cover a
      // word shown there before.
      return word.empty() ? format_number("%-8d", v) : word;
    };
    return choices;
  }

  // Hands out a function and not the index itself, so items built once keep following channel_ as
  // it changes.
  std::function<std::size_t()> shown_channel() {
    return [this] { return channel_; };
  }

  // A setting of the channel shown, from the catalogue. Left and Right go
  // where the channel rules say; Enter applies the setting's own rule, which
  // passes a loaded value the keys do not reach.
  PageItem channel_item(const Setting& setting, bool right, int row, int prompt, ChoiceList choices) {
    const ChannelSetting which = rule_setting(setting.item);
    // step_choice prefers these two functions to the list's own range, so minimum, maximum and
    // wrap-around do not decide the steps on this page.
    choices.step_left = [this, which](int v) { return step_channel_setting(data_, channel_, which, v, false); };
    choices.step_right = [this, which](int v) { return step_channel_setting(data_, channel_, which, v, true); };
    const ItemPlace at{right ? kRightLabel : kLeftLabel, row, kLabelWidth, prompt, right ? kRightValue : kLeftValue};
    return catalogue_item(setting, data_, at, std::move(choices), shown_channel());
  }

  // The code row of RX or TX as the tone type is: the CTCSS tone, else the DCS code.
  PageItem tone_code_item(const ToneRows& rows, std::uint8_t type) {
    // Without a tone the item is built as a DCS code, but it is not seen then: item_shown hides it
    // and draw_tone_rows blanks its row.
    const bool ctcss = type == kToneCtcss;
    return channel_item(channel_tone_code_setting(rows.rx, ctcss ? kToneCtcss : kToneDcs), false, rows.code_row,
                        ctcss ? rows.ctcss_prompt : rows.dcs_prompt, tone_code_choices(rows.rx));
  }

  // An item whose editor is the page's own: the label from the catalogue, no choices.
  PageItem entry_item(int item, int row) {
    PageItem entry = catalogue_item(channel_catalogue_setting(item), data_, {kLeftLabel, row, kLabelWidth, 0, kLeftValue}, {});
    // on_enter runs this item's editor and draw_channel_values writes its value, so the callbacks
    // that came with the catalogue item are removed.
    entry.get = {};
    entry.set = {};
    entry.field.accept = {};
    return entry;
  }

  void build_items() {
    items_ = {entry_item(kChannelNumber, 5), entry_item(kRxFrequency, 6), entry_item(kTxFrequency, 7)};
    for (const ChoicePlace& place : kChoicePlaces) {
      const Setting& setting = channel_catalogue_setting(place.item);
      items_.push_back(channel_item(setting, place.right, place.row, place.prompt,
                                    place.item == kSelcallMenu ? selcall_menu_choices(setting) : word_choices(setting)));
      // CTCSS is only a starting type, as no channel is in view yet. sync_tone_items replaces the
      // item before values are drawn.
      if (place.item == kRxToneType) items_.push_back(tone_code_item(kRxRows, kToneCtcss));
      if (place.item == kTxToneType) items_.push_back(tone_code_item(kTxRows, kToneCtcss));
    }
    // Not a setting of the channel: DELETE is what it does.
    PageItem modify{kModifyDelete, "MODIFY/DELETE SELECT     ", kRightLabel, 19,
                    {91, two_choices("MODIFY", "DELETE"), kRightValue, 19, {}}, {}, {}};
    // The field opens on MODIFY each time, and nothing is kept of the choice, so DELETE does not
    // remain selected after it has been carried out.
    modify.get = [] { return 0; };
    modify.set = [](int) {};
    items_.push_back(std::move(modify));

    // A group that mixes PAGER and EMERGENCY menus loses its emergency channel, with a warning.
    ChoiceField& menu = find_item(items_, kSelcallMenu).field;
    // The setting's own rule is copied into the wrapper before being replaced, and runs first. The
    // warning appears only for an accepted menu and does not change the verdict. This must follow
    // the last push_back, because the reference points into items_ and growth of the vector could
    // move the item.
    menu.accept = [this, rule = menu.accept](int v) {
      const Verdict verdict = rule(v);
      if (verdict.accepted() && selcall_menu_drops_emergency(data_, v)) show_message(screen_, msg::kDeletedEmergencyChannel);
      return verdict;
    };
  }

  // Where one key has several moves from an item, those with a condition stand before the one
  // without, which covers what is left. Up from kTxTimer, for example, goes to the TX tone type
  // without a tone, to the code row with CTCSS, and otherwise to the DCS phase row. Keep that
  // order when adding moves.
  void build_moves() {
    const auto group = [this] { return has_group(); };
    // This closes the ways down and right from the RX frequency until the channel receives, so the
    // settings behind it stay out of reach on an unused channel. The move right from the channel
    // number tests for a group first, before the channel is read.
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

  // A channel comes into view: the tidying the page does before it shows one, then every value.
  void show_channel() {
    // Tidying belongs to a channel coming into view. The redraw after an edit calls
    // draw_channel_values directly and leaves this step out.
    tidy_tone_types(data_, channel_);
    draw_channel_values();
  }

  // The channel number and every value of the channel, as the record holds them.
  void draw_channel_values() {
    // This must come first, since draw_tone_rows takes its label from the code items.
    sync_tone_items();
    const ChannelData& c = channel();
    const std::uint16_t range = data_.initial.frequency_range;
    screen_.select(Screen::Role::Normal);
    screen_.printf_at(kLeftValue, 5, "%02d", static_cast<int>(channel_ + 1));
    // The frequencies are formatted from the record here because their items have no get for
    // draw_value to use.
    screen_.write_at(kLeftValue, 6, frequency_text(c.rx_frequency, c.frequency_grid, range));
    screen_.write_at(kLeftValue, 7, frequency_text(c.tx_frequency, c.frequency_grid, range));
    draw_value(kRxToneType);
    draw_tone_rows(kRxRows, c.rx_tone_type, c.rx_tone_code, c.rx_dcs_phase);
    draw_value(kTxToneType);
    draw_tone_rows(kTxRows, c.tx_tone_type, c.tx_tone_code, c.tx_dcs_phase);
    // The loop includes kModifyDelete, which puts MODIFY back on the page after a DELETE.
    for (int item = kTxTimer; item <= kModifyDelete; ++item) draw_value(item);
  }

  // The code items are the setting, label and prompt of their tone type.
  void sync_tone_items() {
    for (const ToneRows* rows : {&kRxRows, &kTxRows}) {
      // The whole item is replaced in place, with its rule, steps and prompt, so its position in
      // items_ stays the same.
      find_item(items_, rows->code_item) = tone_code_item(*rows, rows->rx ? channel().rx_tone_type : channel().tx_tone_type);
    }
  }

  // No tone blanks both rows, CTCSS writes the code and blanks the phase, and DCS writes both.
  // Blanking covers label and value, so nothing of the previously shown channel remains.
  void draw_tone_rows(const ToneRows& rows, std::uint8_t type, std::uint8_t index, std::uint8_t phase) {
    screen_.select(Screen::Role::Normal);
    const ToneKind kind = tone_kind(type);
    if (kind == ToneKind::None) {
      screen_.blank_at(kLeftLabel, rows.code_row, kToneRowWidth);
    } else {
      screen_.write_at(kLeftLabel, rows.code_row, find_item(items_, rows.code_item).label);
      screen_.write_at(kLeftValue, rows.code_row, tone_code_text(type, index));
    }
    if (kind == ToneKind::Dcs) {
      const PageItem& phase_item = find_item(items_, rows.phase_item);
      screen_.write_at(kLeftLabel, rows.phase_row, phase_item.label);
      // Any phase other than 0 takes the second word, so the index stays within the first two
      // words whatever the record holds.
      screen_.write_at(kLeftValue, rows.phase_row, std::string(channel_catalogue_setting(rows.phase_item).words[phase == 0 ? 0 : 1]));
    } else {
      screen_.blank_at(kLeftLabel, rows.phase_row, kToneRowWidth);
    }
  }

  void enter_channel_number() {
    // With no group yet, Enter creates one and shows its first channel before the editor opens.
    // Leaving the editor with Esc keeps the new group.
    if (!has_group()) {
      create_channel_group(data_);
      update_remaining_counters(screen_, data_);
      channel_ = 0;
      show_channel();
    }
    const int count = data_.group.channel_count;
    const bool can_add = can_add_channel(data_);
    // One number past the group is offered while a channel can be added: with 5 channels the
    // choices are 1 to 6, and otherwise 1 to 5. The lower limit of 1 keeps the range from being
    // empty when the count is 0.
    const int highest = std::max(can_add ? count + 1 : count, 1);
    ChoiceField field{kPromptChannelNumber,
                      number_choices(1, highest, 2, [](int v) { return format_number("%02d", v); }), kLeftValue, 5,
                      {}};
    const auto chosen = run_choice_editor(screen_, field, static_cast<int>(channel_ + 1));
    if (!chosen) return;
    // The channel is added before channel_ moves to it, so show_channel finds it already in the
    // group.
    if (can_add && *chosen == count + 1) add_channel(data_);
    channel_ = static_cast<std::size_t>(*chosen - 1);
    show_channel();
  }

  // After any edit the rules settle what the edit took away, and the page
  // shows the channel as the record now holds it.
  void check_after_edit(int item) {
    if (item == kChannelNumber || item == kRxFrequency || item == kModifyDelete) {
      update_remaining_counters(screen_, data_);
    }
    if (!has_group()) return;
    // Settling may change settings other than the one edited, so it comes before drawing and the
    // whole channel is redrawn, not just the edited field.
    settle_after_channel_edit(data_, channel_);
    draw_channel_values();
  }

  // Index of the channel in view, counted from 0; the page shows it plus one.
  std::size_t channel_ = 0;
};

}  // namespace

std::unique_ptr<Page> make_channel_page(PageContext& context) { return std::make_unique<ChannelPage>(context); }

}  // namespace kv570
