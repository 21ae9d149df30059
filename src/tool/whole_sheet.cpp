#include "tool/whole_sheet.h"

#include <algorithm>
#include <compare>
#include <limits>
#include <optional>
#include <span>

#include "codec/codec.h"
#include "codec/digit_codes.h"
#include "data/messages.h"
#include "model/channel_rules.h"
#include "model/remaining_memory.h"
#include "model/scan_rules.h"
#include "model/selcall_rules.h"
#include "model/side_key_rules.h"
#include "settings/channel_catalogue.h"
#include "settings/scan_settings.h"
#include "settings/value_grammar.h"
#include "tool/sheet_values.h"
#include "tool/shown_text.h"
#include "tool/value_words.h"

// The sheet applied as a whole. Every line is read first; then all are set
// on a copy of the program in the screens' order (sections, parts, the
// settings of a screen), each through its setting's rule; a line the
// program refuses until another line has been set is tried again after the
// others; a value the page refuses that a radio may hold is then stored as
// such; last, every line's value must hold in the result, also as the radio
// keeps it once saved.
namespace kv570::sheet {

namespace {

constexpr std::string_view kToneStandardLabel = "SELCALL TONE STANDARD";
constexpr std::string_view kUserStandard = "USER";
constexpr std::string_view kUserTonesField = "selcall.user_tone_frequency";

// Why a record field a line names is not in the program now.
std::string absent_field_words(const RecordFieldLine& line, const ProgramData& data) {
  if (line.field->name == kUserTonesField) return "kept only while a selcall menu uses the USER tone standard";
  if (line.field->name.starts_with("selcall_menus.7.")) return "kept only while TWO TONE ENABLE is ENABLE";
  switch (line.field->part) {
    case RecordPart::kChannel:
      return "no such channel in this program: it has " + std::to_string(section_parts(data, SettingSection::kChannel));
    case RecordPart::kMenu:
      return "no such selcall menu in this program: it has " +
             std::to_string(section_parts(data, SettingSection::kSelcallMenu));
    case RecordPart::kOnce:
      break;
  }
  if (line.field->name.starts_with("group.")) return "the program has no channel group: group_count: 1 gives it one";
  return "the program has no menu that keeps it";
}

// What a value the radio does not keep as it is needs beside it.
std::string what_it_needs(const Setting& setting, const SettingValue& value, const ProgramData& kept) {
  if (setting.section == SettingSection::kScan && setting.item == 1 && value.number != SCAN_DISABLE) {
    for (std::size_t i = 0; i < section_parts(kept, SettingSection::kChannel); ++i) {
      if (!channel_receives(kept.group.channels[i])) continue;
      return "; a scan type is kept only beside a channel in the scan list: add " +
             std::string(section_title_pattern(SettingSection::kScan)) + ": " + std::to_string(i + 1) +
             " CHANNEL: ON";
    }
    return "; a scan type is kept only beside a channel in the scan list, and the program has no used channel";
  }
  if (setting.section == SettingSection::kCommon && setting.label == "BATTERY SAVE ENABLE" && value.number == 1) {
    return "; battery save is kept only beside an ON TIME: add " +
           std::string(section_title_pattern(SettingSection::kCommon)) + ": ON TIME(msec): 50";
  }
  return {};
}

// Where a line is set in the screens' order: its section, its part, its
// place on the screen. A channel is deleted before its settings are set; a
// PRI2 scan row waits for the rows that may move PRI1; selcall menus are
// deleted after the others' lines, from the last one down, so that each
// deletion still names the menu it means; the record fields come last, in
// the order of their table (the channel count before a channel's fields).
struct Rank {
  std::size_t section;
  std::size_t part;
  std::size_t place;
  auto operator<=>(const Rank&) const = default;
};

Rank rank_of(const SheetItem& item) {
  const auto section_rank = [](SettingSection section) {
    const auto sections = setting_sections();
    return static_cast<std::size_t>(std::find(sections.begin(), sections.end(), section) - sections.begin());
  };
  const auto place_of = [](const Setting& setting) {
    const std::span<const Setting> settings = section_settings(setting.section);
    return static_cast<std::size_t>(&setting - settings.data()) + 1;
  };
  constexpr std::size_t kLast = std::numeric_limits<std::size_t>::max();
  switch (item.action) {
    case Action::kSet: {
      std::size_t place = place_of(*item.setting);
      if (item.setting->section == SettingSection::kScan && item.setting->item > 1 &&
          scan_row(item.value).priority == PRIORITY_2) {
        place += kChannelCount + 1;
      }
      return {section_rank(item.setting->section), item.part, place};
    }
    case Action::kDeleteChannel:
      return {section_rank(SettingSection::kChannel), item.part, 0};
    case Action::kDeleteMenu:
      return {section_rank(SettingSection::kSelcallMenu), 2 * kSelcallMenuMax - item.part, 0};
    case Action::kRecordField: {
      const std::span<const RecordField> fields = record_fields();
      const auto place = static_cast<std::size_t>(item.record->field - fields.data());
      return {item.record->field->before_screens ? 0 : kLast, place, item.part};
    }
  }
  return {kLast, 0, 0};
}

// What the page's USER entry would say of a table: every digit a
// frequency of its own, 1600 Hz never; empty when it takes the table.
std::string user_table_refusal(const SelcallData& held) {
  SelcallData selcall = held;
  for (std::size_t digit = 0; digit < selcall.user_tone_frequency.size(); ++digit) {
    const int index = held.user_tone_frequency[digit];
    const std::string digit_name = "digit " + std::string(1, digit_char(static_cast<unsigned>(digit)));
    if (!is_offered_user_tone(index)) {
      if (!is_listed_tone_frequency(index)) return digit_name + ": " + std::to_string(index) + " is not in the list";
      return digit_name + ": " + std::to_string(tone_frequency_hz(index)) + " Hz is not offered";
    }
    if (const Verdict verdict = check_user_tone(selcall, digit, index); !verdict.accepted()) {
      return digit_name + ": " + refusal_words(verdict);
    }
  }
  return {};
}

// Whether the setting holds the value: the value itself, another that the
// screen shows in the same words (a side key's press locked by its other
// press shows OFF), or one that storing the value would leave as it is (a
// scan row without its priority word keeps the priority) where the rule
// takes it.
bool holds_value(const Setting& setting, std::size_t part, const SettingValue& value, const ProgramData& data) {
  const SettingValue held = setting.get(data, part);
  if (held == value || setting_text(setting, held) == setting_text(setting, value)) return true;
  if (setting.check && !setting.check(data, part, value).accepted()) return false;
  ProgramData stored = data;
  setting.apply(stored, part, value);
  return stored == data;
}

bool setting_holds(const Setting& setting, std::size_t part, const SettingValue& value, const ProgramData& data) {
  return part < section_parts(data, setting.section) && setting_shown(setting, data, part) &&
         holds_value(setting, part, value, data);
}

// "line 9 (TX FREQUENCY (MHz): OFF)", with the section where it is another one.
std::string line_words(int number, const SheetLine& line, const SheetLine& of) {
  const std::string section = line.section == of.section ? "" : shown_text(line.section) + ": ";
  return "line " + std::to_string(number) + " (" + section + shown_text(line.label) + ": " + shown_text(line.value) + ")";
}


// One change the sheet made, kept so that the changes can be made again to
// find the line whose change took another line's value.
struct Change {
  enum Kind : std::uint8_t { kSetting, kStoreAsHeld, kDeleteChannel, kDeleteMenu, kRecordField, kTxAside, kScanKeys };
  Kind kind;
  std::size_t item;  // the line that made it; kNoItem for the scan page's own
  const Setting* setting = nullptr;
  std::size_t part = 0;
  SettingValue value = {};
  const RecordField* field = nullptr;  // kRecordField
  nlohmann::json record_value = {};   // kRecordField
  bool tx_off = false;  // kTxAside: the sheet's TX line switches TX off
};
constexpr std::size_t kNoItem = std::numeric_limits<std::size_t>::max();

void make_change(ProgramData& data, const Change& change) {
  switch (change.kind) {
    case Change::kSetting:
      change.setting->apply(data, change.part, change.value);
      break;
    case Change::kDeleteChannel:
      delete_channel(data, change.part);
      tidy_tone_types(data, change.part);
      settle_after_channel_edit(data, change.part);
      settle_counter_flags(data);
      break;
    case Change::kDeleteMenu:
      change.setting->apply(data, change.part, SettingValue{0});
      break;
    case Change::kStoreAsHeld:
      store_as_held(*change.setting, data, change.part, change.value);
      break;
    case Change::kRecordField:
      change.field->set(data, change.part, change.record_value);
      break;
    case Change::kTxAside:
      // The RX as if TX were off; the sheet's TX line of the channel
      // follows: switching TX off takes what needs a transmitter with it.
      if (change.tx_off) {
        switch_transmit_off(data, change.part);
      } else {
        data.group.channels[change.part].tx_frequency = kFrequencyNotSet;
      }
      change.setting->apply(data, change.part, change.value);
      break;
    case Change::kScanKeys:
      drop_scan_keys_without_members(data);
      break;
  }
}


class WholeSheet {
 public:
  WholeSheet(const ProgramData& data, ReadSheet& sheet) : start_(data), sheet_(sheet), program_(data) {
    std::stable_sort(sheet_.items.begin(), sheet_.items.end(),
                     [](const SheetItem& a, const SheetItem& b) { return rank_of(a) < rank_of(b); });
    states_.resize(sheet_.items.size());
  }

  Outcome set() {
    std::vector<std::size_t> waiting;
    std::optional<SettingSection> section;
    // The screens' lines first: the record fields, ranked last, hold what no
    // screen's rule touches afterwards.
    const auto record_lines = std::find_if(sheet_.items.begin(), sheet_.items.end(), [](const SheetItem& item) {
      return item.action == Action::kRecordField && !item.record->field->before_screens;
    });
    const auto screens_end = static_cast<std::size_t>(record_lines - sheet_.items.begin());
    for (std::size_t i = 0; i < screens_end; ++i) {
      const SheetItem& item = sheet_.items[i];
      const std::optional<SettingSection> now = item.setting ? std::optional(item.setting->section) : section;
      if (now != section) {
        leave_section(section, waiting);
        if (now == SettingSection::kSideKey) free_swapped_side_keys(i);
        section = now;
      }
      if (!try_item(i)) waiting.push_back(i);
    }
    leave_section(section, waiting);
    retry(waiting);
    // Values kept as a radio holds them may open what other lines wait for
    // (a TX tone beside a TX frequency the page's entry would not take).
    // Each round may open lines for the next (an RX frequency kept lets
    // its TX be tried); a few rounds reach every such chain of a channel.
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds && keep_as_held(); ++round) retry(waiting);
    for (std::size_t i = screens_end; i < sheet_.items.size(); ++i) {
      if (!try_item(i)) waiting.push_back(i);
    }
    retry(waiting);
    return judge();
  }

 private:
  struct LineState {
    std::string refusal;  // why the line was last refused; empty once set
    std::optional<SettingValue> replaced;  // what the line's own value replaced
    bool beyond_page = false;  // a typed value the page refused for what it is
    std::string page_refusal;  // kept_as_held: the page's refusal
    bool kept_as_held = false;  // stored as a radio may hold it, past the page's refusal
  };

  // The values the page refuses that a radio may hold are stored as such, in
  // the screens' order, once nothing else moves; each must then hold as the
  // radio keeps it, and is told on the way.
  bool keep_as_held() {
    bool kept = false;
    for (std::size_t i = 0; i < sheet_.items.size(); ++i) {
      const SheetItem& item = sheet_.items[i];
      LineState& state = states_[i];
      if (item.action != Action::kSet || state.refusal.empty() || !state.beyond_page) continue;
      if (item.part >= section_parts(program_, item.setting->section)) continue;
      state.page_refusal = std::move(state.refusal);
      state.refusal.clear();
      state.kept_as_held = true;
      state.replaced = item.setting->get(program_, item.part);
      record({Change::kStoreAsHeld, i, item.setting, item.part, item.value});
      kept = true;
    }
    return kept;
  }

  // The lines of a section refused until another line of it was set are
  // tried again; leaving the scan page after a change takes SCAN from the
  // side keys without two scan members, as the page does.
  void leave_section(std::optional<SettingSection> section, std::vector<std::size_t>& waiting) {
    retry(waiting);
    if (section == SettingSection::kScan && scan_changed_) record({Change::kScanKeys, kNoItem});
  }

  void retry(std::vector<std::size_t>& waiting) {
    for (bool progress = true; progress && !waiting.empty();) {
      progress = false;
      std::vector<std::size_t> still;
      for (std::size_t i : waiting) {
        if (try_item(i)) {
          progress = true;
        } else {
          still.push_back(i);
        }
      }
      waiting = std::move(still);
    }
  }

  void record(const Change& change) {
    make_change(program_, change);
    changes_.push_back(change);
  }

  // A function one key gives up to another press of the sheet is taken from
  // it first, as a technician swapping two keys would: its own line then
  // gives it its new function.
  void free_swapped_side_keys(std::size_t first) {
    for (std::size_t i = first; i < sheet_.items.size(); ++i) {
      const SheetItem& holder = sheet_.items[i];
      if (holder.action != Action::kSet || holder.setting->section != SettingSection::kSideKey) break;
      const SettingValue held = holder.setting->get(program_, 0);
      if (held.number == KEY_OFF || held == holder.value) continue;
      const bool wanted = std::any_of(sheet_.items.begin() + static_cast<std::ptrdiff_t>(first), sheet_.items.end(),
                                      [&](const SheetItem& other) {
                                        return &other != &holder && other.action == Action::kSet &&
                                               other.setting->section == SettingSection::kSideKey &&
                                               other.value == held;
                                      });
      const SettingValue off{KEY_OFF};
      if (wanted && holder.setting->check(program_, 0, off).accepted()) {
        record({Change::kSetting, i, holder.setting, 0, off});
      }
    }
  }

  // `beyond_page`: the page refused a typed value for what it is, which a
  // radio may hold all the same.
  bool refuse(std::size_t index, std::string reason, bool beyond_page = false) {
    states_[index].refusal = std::move(reason);
    states_[index].beyond_page = beyond_page;
    return false;
  }

  // A line for the channel or selcall menu after the last adds it, as the
  // part's number on the page does.
  bool reach_part(std::size_t index) {
    const SheetItem& item = sheet_.items[index];
    const SettingSection section = item.setting->section;
    const std::size_t parts = section_parts(program_, section);
    if (item.part < parts) return true;
    const bool channel = section == SettingSection::kChannel;
    const std::string what = channel ? "channel" : "selcall menu";
    const Setting& number = section_settings(section).front();
    const SettingValue next{static_cast<std::int64_t>(item.part) + 1};
    if (item.part > parts && (channel ? program_.group_count > 0 : true)) {
      return refuse(index, "the program has " + std::to_string(parts) + " " + what + "s; a line for " +
                               (channel ? "channel " : "menu ") + std::to_string(parts + 1) + " adds the next");
    }
    if (!number.check(program_, item.part, next).accepted()) {
      return refuse(index, "the program has no room for another " + what);
    }
    record({Change::kSetting, index, &number, item.part, next});
    return true;
  }

  // Sets a line through its setting's rule; false while refused.
  bool try_item(std::size_t index) {
    const SheetItem& item = sheet_.items[index];
    LineState& state = states_[index];
    switch (item.action) {
      case Action::kSet:
        break;
      case Action::kDeleteChannel:
        if (item.part >= section_parts(program_, SettingSection::kChannel)) {
          return refuse(index, "no such channel in this program");
        }
        if (channel_receives(program_.group.channels[item.part])) record({Change::kDeleteChannel, index, nullptr, item.part});
        state.refusal.clear();
        return true;
      case Action::kDeleteMenu: {
        const Verdict verdict = item.setting->check(program_, item.part, SettingValue{0});
        if (!verdict.accepted()) return refuse(index, refusal_words(verdict));
        record({Change::kDeleteMenu, index, item.setting, item.part});
        state.refusal.clear();
        return true;
      }
      case Action::kRecordField: {
        const RecordFieldLine& field = *item.record;
        if (!record_field_exists(field, program_)) return refuse(index, absent_field_words(field, program_));
        if (field.field->get(program_, item.part) == item.record_value) {
          state.refusal.clear();
          return true;
        }
        ProgramData trial = program_;
        if (std::string refusal = field.field->set(trial, item.part, item.record_value); !refusal.empty()) {
          return refuse(index, std::move(refusal));
        }
        Change change{Change::kRecordField, index};
        change.part = item.part;
        change.field = field.field;
        change.record_value = item.record_value;
        record(change);
        state.refusal.clear();
        return true;
      }
    }
    const Setting& setting = *item.setting;
    if (!reach_part(index)) return false;
    if (!setting_shown(setting, program_, item.part)) {
      return refuse(index, "not open on the page while the settings above hold what they hold");
    }
    if (holds_value(setting, item.part, item.value, program_)) {
      state.refusal.clear();
      return true;
    }
    if (!setting_offers(setting, item.value)) {
      return refuse(index, not_offered_words(setting, program_, item.part), setting.kind != ValueKind::kChoice);
    }
    const Verdict verdict = setting.check ? setting.check(program_, item.part, item.value) : kAcceptedVerdict;
    if (!verdict.accepted()) {
      if (set_rx_beside_tx_to_come(index)) return true;
      return refuse(index,
                    verdict.refusal == Refusal::kNotOffered ? not_offered_words(setting, program_, item.part)
                                                            : refusal_words(verdict),
                    refused_for_itself(setting, verdict));
    }
    state.replaced = setting.get(program_, item.part);
    tell_frequency_range(item);
    if (setting.section == SettingSection::kScan) scan_changed_ = true;
    record({Change::kSetting, index, &setting, item.part, item.value});
    state.refusal.clear();
    return true;
  }

  // A new RX the channel's TX does not fit (another raster, another band
  // edge) is set as if TX were off first, where the sheet's TX line of the
  // channel follows to set the TX.
  bool set_rx_beside_tx_to_come(std::size_t index) {
    const SheetItem& item = sheet_.items[index];
    if (item.setting->section != SettingSection::kChannel || item.setting->item != kRxFrequencyItem) return false;
    const auto tx_line = std::find_if(sheet_.items.begin() + static_cast<std::ptrdiff_t>(index), sheet_.items.end(),
                                      [&](const SheetItem& other) {
                                        return other.action == Action::kSet && other.part == item.part &&
                                               other.setting->section == SettingSection::kChannel &&
                                               other.setting->item == kTxFrequencyItem;
                                      });
    if (tx_line == sheet_.items.end() || item.value.number < 0) return false;
    ProgramData trial = program_;
    trial.group.channels[item.part].tx_frequency = kFrequencyNotSet;
    if (!check_rx_frequency(trial, item.part, static_cast<std::uint32_t>(item.value.number)).accepted()) return false;
    states_[index].replaced = item.setting->get(program_, item.part);
    Change change{Change::kTxAside, index, item.setting, item.part, item.value};
    change.tx_off = tx_line->value.number == kFrequencyOff;
    record(change);
    states_[index].refusal.clear();
    return true;
  }

  void tell_frequency_range(const SheetItem& item) {
    if (item.setting->section != SettingSection::kInitialSetup || item.setting->label != "FREQUENCY RANGE") return;
    const std::size_t channels = section_parts(program_, SettingSection::kChannel);
    const auto used = std::count_if(program_.group.channels.begin(),
                                    program_.group.channels.begin() + static_cast<std::ptrdiff_t>(channels),
                                    [](const ChannelData& c) { return channel_receives(c); });
    notes_.push_back("line " + std::to_string(item.number) + ": FREQUENCY RANGE " +
                     setting_text(*item.setting, item.value) + " erased the channel group (" + std::to_string(used) +
                     " channels in use) and its priority and emergency channels, as the screen does");
  }

  // Whether the line holds in `data`, once the menus in `deleted` (by
  // their numbers before any deletion) are gone: a menu's line names the
  // menu by its number before the sheet's deletions renumber the menus.
  bool item_holds(const SheetItem& item, const ProgramData& data, std::span<const std::size_t> deleted) const {
    switch (item.action) {
      case Action::kSet: {
        // The sheet's own deletion of the menu overrides its lines.
        const std::optional<std::size_t> part = part_after(item, deleted);
        if (!part) return true;
        // A value kept as a radio holds it may stand where the page shows nothing.
        if (states_[static_cast<std::size_t>(&item - sheet_.items.data())].kept_as_held) {
          return *part < section_parts(data, item.setting->section) && holds_value(*item.setting, *part, item.value, data);
        }
        return setting_holds(*item.setting, *part, item.value, data);
      }
      case Action::kDeleteChannel:
        return item.part < section_parts(data, SettingSection::kChannel) &&
               !channel_receives(data.group.channels[item.part]);
      case Action::kRecordField:
        return record_field_exists(*item.record, data) && item.record->field->get(data, item.part) == item.record_value;
      case Action::kDeleteMenu:
        return true;  // judged apart
    }
    return true;
  }

  // The part a line names once the menus in `deleted` are gone; nullopt
  // for a menu deleted.
  static std::optional<std::size_t> part_after(const SheetItem& item, std::span<const std::size_t> deleted) {
    if (item.setting->section != SettingSection::kSelcallMenu) return item.part;
    if (std::find(deleted.begin(), deleted.end(), item.part) != deleted.end()) return std::nullopt;
    return item.part - static_cast<std::size_t>(
                           std::count_if(deleted.begin(), deleted.end(), [&](std::size_t d) { return d < item.part; }));
  }

  std::string contradiction(const SheetItem& item, std::size_t cause) const {
    if (cause == kNoItem) return "contradicts what the sheet's other lines changed with it";
    const SheetItem& other = sheet_.items[cause];
    return "contradicts " + line_words(other.number, other.line, item.line);
  }

  // Every line must hold in the result: a line refused tells its refusal; a
  // line whose value a later change took names the line of that change.
  // A line refused that held before the sheet's changes took its value
  // counts as taken by them.
  Outcome judge() {
    std::vector<SheetLineError> refused;
    std::vector<std::size_t> taken;
    std::vector<std::size_t> deleted;
    for (const Change& change : changes_) {
      if (change.kind == Change::kDeleteMenu) deleted.push_back(change.part);
    }
    for (std::size_t i = 0; i < sheet_.items.size(); ++i) {
      const SheetItem& item = sheet_.items[i];
      const bool set = item.action == Action::kSet;
      if (set ? item_holds(item, program_, deleted) : states_[i].refusal.empty() && item_holds(item, program_, deleted)) {
        continue;
      }
      if (states_[i].kept_as_held) {
        refused.push_back(line_error(item.number, item.line, states_[i].page_refusal));
        continue;
      }
      if (states_[i].refusal.empty() || (set && item_holds(item, start_, {}))) {
        taken.push_back(i);
      } else {
        refused.push_back(line_error(item.number, item.line, states_[i].refusal));
      }
    }
    const std::vector<std::size_t> causes = takers(taken);
    for (std::size_t t = 0; t < taken.size(); ++t) {
      const SheetItem& item = sheet_.items[taken[t]];
      refused.push_back(line_error(item.number, item.line, contradiction(item, causes[t])));
    }
    tell_user_tones(refused);
    if (refused.empty()) tell_lines_the_image_does_not_keep(refused, deleted);
    if (refused.empty()) tell_values_kept_as_held();
    return {std::move(program_), std::move(refused), std::move(notes_)};
  }

  // The changes made again from the start, watching the lines in `taken`:
  // for each, the line of the last change that took its value.
  std::vector<std::size_t> takers(const std::vector<std::size_t>& taken) const {
    std::vector<std::size_t> causes(taken.size(), kNoItem);
    if (taken.empty()) return causes;
    ProgramData data = start_;
    std::vector<std::size_t> deleted;
    std::vector<bool> held(taken.size());
    for (std::size_t t = 0; t < taken.size(); ++t) held[t] = item_holds(sheet_.items[taken[t]], data, deleted);
    for (const Change& change : changes_) {
      make_change(data, change);
      if (change.kind == Change::kDeleteMenu) deleted.push_back(change.part);
      for (std::size_t t = 0; t < taken.size(); ++t) {
        const bool holds = item_holds(sheet_.items[taken[t]], data, deleted);
        if (held[t] && !holds && change.item != taken[t]) causes[t] = change.item;
        held[t] = holds;
      }
    }
    return causes;
  }

  // Choosing USER opens the page's entry of the 15 tone frequencies, which
  // is not left before every digit has its own: a sheet that chooses USER
  // gives the table.
  void tell_user_tones(std::vector<SheetLineError>& refused) const {
    const bool table_given = std::any_of(sheet_.items.begin(), sheet_.items.end(), [](const SheetItem& item) {
      return item.action == Action::kRecordField && item.record->field->name == kUserTonesField;
    });
    if (table_given || !uses_user_tones(program_) || user_tone_table_complete(program_.selcall)) return;
    for (std::size_t i = 0; i < sheet_.items.size(); ++i) {
      const SheetItem& item = sheet_.items[i];
      if (item.action != Action::kSet || item.setting->label != kToneStandardLabel ||
          setting_text(*item.setting, item.value) != kUserStandard || holds_value(*item.setting, item.part, item.value, start_)) {
        continue;
      }
      refused.push_back(line_error(item.number, item.line,
                                   "the USER tone table needs 15 different frequencies: a line " +
                                       std::string(kRecordFieldsSection) + ": " + std::string(kUserTonesField) +
                                       ": [...] gives them"));
    }
  }

  // A value the page would not take that the radio keeps is told, with the
  // page's refusal where it had one of its own words.
  void tell_values_kept_as_held() {
    const auto told = [this](const SheetItem& item, const std::string& refusal) {
      std::string note = "line " + std::to_string(item.number) + ": " + item.line.section + ": " + item.line.label +
                         ": " + item.line.value + ": kept as a radio holds it; the page does not offer it";
      if (!refusal.empty() && !refusal.starts_with("not ")) note += " (" + refusal + ")";
      notes_.push_back(std::move(note));
    };
    for (std::size_t i = 0; i < sheet_.items.size(); ++i) {
      const SheetItem& item = sheet_.items[i];
      if (states_[i].kept_as_held) told(item, states_[i].page_refusal);
      if (item.action == Action::kRecordField && item.record->field->name == kUserTonesField &&
          uses_user_tones(program_)) {
        if (std::string refusal = user_table_refusal(program_.selcall); !refusal.empty()) told(item, refusal);
      }
    }
  }

  // Saved, the program must still hold every line: the radio's memory keeps
  // some settings only beside others (battery save only with an ON TIME).
  // The line that makes the difference is the one whose own value, put back
  // to what it replaced, lets the other hold.
  void tell_lines_the_image_does_not_keep(std::vector<SheetLineError>& refused,
                                          std::span<const std::size_t> deleted) const {
    const ProgramData kept = saved(program_);
    for (std::size_t i = 0; i < sheet_.items.size(); ++i) {
      const SheetItem& l = sheet_.items[i];
      // What the program held before the sheet is not the sheet's to answer for.
      if (item_holds(l, start_, {}) && states_[i].refusal.empty() && !states_[i].kept_as_held &&
          (l.action != Action::kSet || part_after(l, deleted) == l.part)) {
        continue;
      }
      if (l.action == Action::kRecordField && !item_holds(l, kept, deleted)) {
        const std::string back = record_field_exists(*l.record, kept)
                                     ? record_value_text(l.record->field->get(kept, l.part))
                                     : std::string("nothing");
        refused.push_back(line_error(l.number, l.line, "the radio's memory does not keep this value: it reads back as " + back));
      }
      if (l.action != Action::kSet) continue;
      const std::optional<std::size_t> part = part_after(l, deleted);
      if (!part) continue;
      // A setting the saved program no longer shows is told by the line of
      // the setting that hides it, where the sheet has one; a value kept as
      // a radio holds it may stand where nothing shows it.
      const bool holds = states_[i].kept_as_held
                             ? item_holds(l, kept, deleted)
                             : !setting_shown(*l.setting, kept, *part) || setting_holds(*l.setting, *part, l.value, kept);
      if (holds) continue;
      std::string reason = "the radio keeps " + setting_text(*l.setting, l.setting->get(kept, *part)) +
                           what_it_needs(*l.setting, l.value, kept);
      for (std::size_t j = 0; j < sheet_.items.size(); ++j) {
        const SheetItem& other = sheet_.items[j];
        if (j == i || other.action != Action::kSet || !states_[j].replaced) continue;
        ProgramData trial = program_;
        other.setting->apply(trial, other.part, *states_[j].replaced);
        if (!setting_holds(*l.setting, *part, l.value, saved(trial))) continue;
        reason = contradiction(l, j) + ", beside which " + reason;
        break;
      }
      refused.push_back(line_error(l.number, l.line, reason));
    }
  }

  const ProgramData& start_;
  ReadSheet& sheet_;
  ProgramData program_;
  std::vector<LineState> states_;
  std::vector<Change> changes_;
  std::vector<std::string> notes_;
  bool scan_changed_ = false;
};

}  // namespace

ProgramData saved(ProgramData data) {
  encode_image(data, data.image);
  decode_image(data.image, data);
  return data;
}

Outcome apply_whole_sheet(const ProgramData& data, ReadSheet& sheet) { return WholeSheet(data, sheet).set(); }

}  // namespace kv570::sheet
