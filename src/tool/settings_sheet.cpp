#include "tool/settings_sheet.h"

#include <algorithm>
#include <array>
#include <compare>
#include <limits>
#include <optional>
#include <span>

#include "codec/codec.h"
#include "codec/digit_codes.h"
#include "model/channel_rules.h"
#include "model/remaining_memory.h"
#include "model/scan_rules.h"
#include "model/selcall_rules.h"
#include "model/side_key_rules.h"
#include "settings/channel_catalogue.h"
#include "settings/scan_settings.h"
#include "settings/setting_catalogue.h"
#include "settings/value_grammar.h"
#include "tool/program_sheet.h"
#include "tool/sheet_values.h"
#include "tool/shown_text.h"
#include "tool/text_encoding.h"
#include "tool/value_words.h"

namespace kv570 {

namespace {

constexpr std::string_view kHeaderSection = "CUSTOMER HEADER";
constexpr std::string_view kToneStandardLabel = "SELCALL TONE STANDARD";
constexpr std::string_view kUserStandard = "USER";
constexpr std::string_view kUserTonesLabel = "selcall.user_tone_frequency";
constexpr std::string_view kDeleteLabel = "MODIFY/DELETE SELECT";

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Runs of blanks count as one, as the sheet shows values.
std::string single_blanks(std::string_view text) {
  std::string out;
  for (char c : trimmed(text)) {
    if (c == '\t') c = ' ';
    if (c != ' ' || out.back() != ' ') out += c;
  }
  return out;
}

std::optional<int> whole_number(std::string_view text) {
  if (text.empty() || text.size() > 3) return std::nullopt;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

struct SheetLine {
  std::string section;
  std::string label;
  std::string value;
};

// "SECTION: LABEL: VALUE", or the same with "BEFORE -> AFTER" as diff writes it;
// a value in double quotes is read as it was quoted. nullopt for a line that
// names no setting; `not_shown` for a diff line whose new side does not show
// the setting at all.
std::optional<SheetLine> parse_line(std::string_view text, bool& not_shown) {
  not_shown = false;
  const auto first = text.find(": ");
  if (first == std::string_view::npos) return std::nullopt;
  SheetLine line{std::string(trimmed(text.substr(0, first))), {}, {}};
  std::string_view rest = text.substr(first + 2);
  const auto second = rest.find(": ");
  if (second != std::string_view::npos) {
    line.label = std::string(trimmed(rest.substr(0, second)));
    rest.remove_prefix(second + 2);
  } else if (!trimmed(rest).empty() && trimmed(rest).back() == ':') {
    const std::string_view label = trimmed(rest);
    line.label = std::string(label.substr(0, label.size() - 1));
    rest = {};
  } else {
    return std::nullopt;
  }
  const auto arrow = sheet_arrow_position(rest);
  if (arrow != std::string_view::npos) rest.remove_prefix(arrow + kSheetArrow.size());
  // The record fields' values are JSON, whose strings keep their quotes.
  if (line.section != kRecordFieldsSection) {
    // Runs of blanks count as one inside quotes too, as the sheet shows values.
    if (const auto quoted = unquoted_sheet_value(trimmed(rest))) {
      line.value = single_blanks(*quoted);
      return line;
    }
  }
  std::string value = single_blanks(rest);
  if (arrow != std::string_view::npos && value == kSheetBlankWord) value.clear();
  if (arrow != std::string_view::npos && value == kSheetNotShownWord) not_shown = true;
  line.value = std::move(value);
  return line;
}

// A section title without its page number "(n/7)", in comparable words.
std::string title_words(std::string_view title) {
  std::string words = comparable_words(title);
  const auto open = words.rfind('(');
  if (open != std::string::npos && words.ends_with("/7)")) words = comparable_words(std::string_view(words).substr(0, open));
  return words;
}

// The section a technician's title names, as the sheet writes it: any case
// and blanks, with or without "(n/7)"; "CHANNEL 1" is "CHANNEL 01 (5/7)".
std::optional<std::string> canonical_section(std::string_view written) {
  // Each screen's title in comparable words, split at its run of '#'.
  struct TitlePattern {
    std::string_view screen;
    std::string words;
    std::string before;  // with a '#' run: the words before and after it
    std::string after;
  };
  static const std::vector<TitlePattern> patterns = [] {
    std::vector<std::string_view> screens = program_sheet_screens();
    screens.push_back(kHeaderSection);
    std::vector<TitlePattern> all;
    for (std::string_view screen : screens) {
      TitlePattern p{screen, title_words(screen), {}, {}};
      const auto hash = p.words.find('#');
      if (hash != std::string::npos) {
        const auto end = p.words.find_first_not_of('#', hash);
        p.before = p.words.substr(0, hash);
        p.after = end == std::string::npos ? std::string() : p.words.substr(end);
      }
      all.push_back(std::move(p));
    }
    return all;
  }();
  const std::string asked = title_words(written);
  for (const TitlePattern& p : patterns) {
    if (p.words.find('#') == std::string::npos) {
      if (p.words == asked) return std::string(p.screen);
      continue;
    }
    if (asked.size() <= p.before.size() + p.after.size() || !asked.starts_with(p.before) || !asked.ends_with(p.after)) {
      continue;
    }
    const auto number =
        whole_number(std::string_view(asked).substr(p.before.size(), asked.size() - p.before.size() - p.after.size()));
    if (!number) continue;
    const std::string_view raw = p.screen;
    const auto first = raw.find('#');
    const auto width = std::min(raw.find_first_not_of('#', first), raw.size()) - first;
    std::string digits = std::to_string(*number);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return std::string(raw.substr(0, first)) + digits + std::string(raw.substr(first + width));
  }
  return std::nullopt;
}

// The sheet applied as a whole. Every line is read first; then all are set
// on a copy of the program in the screens' order (sections, parts, the
// settings of a screen), each through its setting's rule; a line the
// program refuses until another line has been set is tried again after the
// others; last, every line's value must hold in the result.

// The section and part a sheet title names ("CHANNEL 03 (5/7)": the
// channels, part 2).
struct SectionPart {
  SettingSection section;
  std::size_t part;
};

std::optional<SectionPart> section_part_of(std::string_view title) {
  for (SettingSection section : setting_sections()) {
    const std::string_view pattern = section_title_pattern(section);
    const auto hash = pattern.find('#');
    if (hash == std::string_view::npos) {
      if (title == pattern) return SectionPart{section, 0};
      continue;
    }
    const std::string_view before = pattern.substr(0, hash);
    const std::string_view after = pattern.substr(pattern.find_first_not_of('#', hash));
    if (title.size() <= before.size() + after.size() || !title.starts_with(before) || !title.ends_with(after)) continue;
    const auto number = whole_number(title.substr(before.size(), title.size() - before.size() - after.size()));
    if (number && *number >= 1) return SectionPart{section, static_cast<std::size_t>(*number - 1)};
  }
  return std::nullopt;
}

// A section's labels as the sheet writes them: one the screen shows more
// than once numbered in the screen's order ("MOMENTARY (2)").
struct SheetLabel {
  std::string label;
  const Setting* setting;
};

const std::vector<SheetLabel>& sheet_labels(SettingSection section) {
  static const auto table = [] {
    std::array<std::vector<SheetLabel>, 9> labels;
    for (SettingSection s : setting_sections()) {
      const std::span<const Setting> settings = section_settings(s);
      for (const Setting& setting : settings) {
        const auto same = [&setting](const Setting& other) { return other.label == setting.label; };
        std::string label(setting.label);
        if (std::count_if(settings.begin(), settings.end(), same) > 1) {
          label += " (" + std::to_string(std::count_if(settings.data(), &setting, same) + 1) + ")";
        }
        labels[static_cast<std::size_t>(s)].push_back({std::move(label), &setting});
      }
    }
    return labels;
  }();
  return table[static_cast<std::size_t>(section)];
}

// The label a technician wrote, in any case and blanks, or without its unit
// ("SCAN SPEED" for "SCAN SPEED(msec)") where only one label reads so.
const SheetLabel* named_label(const std::vector<SheetLabel>& labels, std::string_view written) {
  const std::string asked = comparable_words(written);
  for (const SheetLabel& label : labels) {
    if (comparable_words(label.label) == asked) return &label;
  }
  const SheetLabel* only = nullptr;
  for (const SheetLabel& label : labels) {
    std::string words = comparable_words(label.label);
    if (words.ends_with(')')) words.erase(words.rfind('('));
    if (words != asked) continue;
    if (only != nullptr) return nullptr;
    only = &label;
  }
  return only;
}

// A value the page does not offer here, refused with those it does offer:
// the choices its rule does not turn away, or the number's range and step.
std::string not_offered_words(const Setting& setting, const ProgramData& data, std::size_t part) {
  if (setting.kind == ValueKind::kNumber) return "not " + number_form_words(setting.number);
  if (setting.kind != ValueKind::kChoice) return "not a value the page offers here";
  std::vector<std::string> offered;
  for (std::size_t choice = 0; choice < setting.words.size(); ++choice) {
    if (setting.words[choice].empty()) continue;
    const SettingValue value{static_cast<std::int64_t>(choice)};
    if (setting.check && setting.check(data, part, value).refusal == Refusal::kNotOffered) continue;
    offered.emplace_back(setting.words[choice]);
  }
  const std::string words = offered_values_words(offered);
  return words.starts_with("a number") ? "not " + words : "not one of " + words;
}

// What a line does to the program.
enum class Action : std::uint8_t {
  kSet,            // a declared setting takes the line's value
  kDeleteChannel,  // MODIFY/DELETE SELECT: DELETE
  kDeleteMenu,     // SELCALL NUMBER D, or a menu the new side of a diff does not have
  kUserTones,      // the record field of the USER tone table
  kFrequencyGrid,  // the record field of a channel's raster
  kRecordField,    // another record field: it must be what the program holds
};

struct SheetItem {
  int number;
  SheetLine line;  // the section's title and the label as the sheet writes them
  Action action;
  const Setting* setting = nullptr;  // kSet, kDeleteMenu
  std::size_t part = 0;
  SettingValue value = {};  // kSet; kFrequencyGrid: the raster; the record fields: their text
};

struct ReadSheet {
  std::vector<SheetItem> items;
  std::vector<SheetLineError> unread;
};

SheetLineError line_error(int number, const SheetLine& line, const std::string& reason) {
  return {number, shown_text(line.section) + ": " + shown_text(line.label) + ": \"" + shown_text(line.value) +
                      "\": " + reason};
}

// "group.channels.N.frequency_grid" of the record fields: the raster of channel N + 1.
std::optional<std::size_t> grid_field_channel(std::string_view label) {
  constexpr std::string_view kPrefix = "group.channels.";
  constexpr std::string_view kSuffix = ".frequency_grid";
  if (!label.starts_with(kPrefix) || !label.ends_with(kSuffix)) return std::nullopt;
  const auto index = whole_number(label.substr(kPrefix.size(), label.size() - kPrefix.size() - kSuffix.size()));
  if (!index || *index >= static_cast<int>(kChannelCount)) return std::nullopt;
  return static_cast<std::size_t>(*index);
}

void read_record_field(int number, const SheetLine& written, bool not_shown, ReadSheet& sheet) {
  if (not_shown) return;
  SheetLine line{std::string(kRecordFieldsSection), written.label, written.value};
  if (line.label == kUserTonesLabel) {
    sheet.items.push_back({number, std::move(line), Action::kUserTones, nullptr, 0, {0, written.value}});
    return;
  }
  if (const auto channel = grid_field_channel(line.label)) {
    const auto grid = whole_number(written.value);
    if (!grid || *grid > 1) {
      sheet.unread.push_back(line_error(number, line, "not 0 (5 kHz) or 1 (6.25 kHz)"));
      return;
    }
    sheet.items.push_back({number, std::move(line), Action::kFrequencyGrid, nullptr, *channel, {*grid, {}}});
    return;
  }
  sheet.items.push_back({number, std::move(line), Action::kRecordField, nullptr, 0, {0, written.value}});
}

// A line read against the catalogue: its section, label and value, or why not.
void read_line(const ProgramData& data, int number, const SheetLine& written, bool not_shown, ReadSheet& sheet) {
  const std::optional<std::string> title = canonical_section(written.section);
  if (title == std::string(kRecordFieldsSection)) return read_record_field(number, written, not_shown, sheet);
  const std::optional<SectionPart> place = title ? section_part_of(*title) : std::nullopt;
  if (!place) {
    std::vector<std::string> titles;
    for (std::string_view screen : program_sheet_screens()) titles.push_back(title_words(screen));
    titles.emplace_back(kHeaderSection);
    const std::vector<std::string_view> candidates(titles.begin(), titles.end());
    sheet.unread.push_back(line_error(number, written,
                                      "no such setting in this program" +
                                          did_you_mean(title_words(written.section), candidates)));
    return;
  }
  SheetLine line{*title, written.label, written.value};
  const bool channel = place->section == SettingSection::kChannel;
  if (channel && comparable_words(written.label) == comparable_words(kDeleteLabel)) {
    line.label = kDeleteLabel;
    if (not_shown) return;
    const Parsed<int> choice = parse_choice(written.value, std::array<std::string_view, 2>{"MODIFY", "DELETE"});
    if (!choice) {
      sheet.unread.push_back(line_error(number, line, choice.refusal));
    } else if (*choice.value == 1) {
      sheet.items.push_back({number, std::move(line), Action::kDeleteChannel, nullptr, place->part});
    }
    return;
  }
  const std::vector<SheetLabel>& labels = sheet_labels(place->section);
  const SheetLabel* label = named_label(labels, written.label);
  if (label == nullptr) {
    std::vector<std::string_view> candidates;
    for (const SheetLabel& l : labels) candidates.push_back(l.label);
    if (channel) candidates.push_back(kDeleteLabel);
    sheet.unread.push_back(
        line_error(number, line, "no such setting of this page" + did_you_mean(written.label, candidates)));
    return;
  }
  line.label = label->label;
  const Setting& setting = *label->setting;
  const bool part_number = setting.item == 1 && (channel || place->section == SettingSection::kSelcallMenu);
  // The new side of a diff does not show the setting: a selcall menu it
  // does not have is deleted, a channel cannot leave the group, any other
  // setting is left as it is.
  if (not_shown) {
    if (part_number && !channel && place->part < section_parts(data, place->section)) {
      sheet.items.push_back({number, std::move(line), Action::kDeleteMenu, &setting, place->part});
    } else if (part_number && channel) {
      sheet.unread.push_back(
          line_error(number, line, "a channel does not leave the group; MODIFY/DELETE SELECT: DELETE frees it"));
    }
    return;
  }
  const Parsed<SettingValue> value = read_setting(setting, written.value);
  if (!value) {
    const bool listed = setting.kind == ValueKind::kChoice && place->part < section_parts(data, place->section);
    sheet.unread.push_back(line_error(number, line, listed ? not_offered_words(setting, data, place->part) : value.refusal));
    return;
  }
  // SELCALL NUMBER D deletes the menu.
  const bool deletes_menu = part_number && !channel && value.value->number == 0;
  sheet.items.push_back({number, std::move(line), deletes_menu ? Action::kDeleteMenu : Action::kSet, &setting,
                         place->part, *value.value});
}

// Where a line is set in the screens' order: its section, its part, its
// place on the screen. A channel is deleted before its settings are set; a
// PRI2 scan row waits for the rows that may move PRI1; selcall menus are
// deleted after the others' lines, from the last one down, so that each
// deletion still names the menu it means; the USER tone table follows the
// menus, a channel's raster its frequencies, the other record fields last.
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
    case Action::kUserTones:
      return {section_rank(SettingSection::kSelcallMenu), kLast, 0};
    case Action::kFrequencyGrid:
      return {section_rank(SettingSection::kChannel), item.part, kLast};
    case Action::kRecordField:
      return {kLast, 0, 0};
  }
  return {kLast, 0, 0};
}

// The USER tone table as the record fields list it: "[i0,i1,...,i14]", each
// an index into the selcall tone frequency list, checked digit by digit as
// the page's entry checks them. The refusal, or empty with `tones` filled.
std::string read_user_tones(const ProgramData& data, std::string_view value,
                            std::array<std::uint8_t, 15>& tones) {
  if (!uses_user_tones(data)) return "kept only while a selcall menu uses the USER tone standard";
  const std::string not_a_table = "not 15 indices of the selcall tone frequency list, as [0,1,...]";
  if (!value.starts_with('[') || !value.ends_with(']')) return not_a_table;
  value = value.substr(1, value.size() - 2);
  SelcallData selcall = data.selcall;
  for (std::size_t digit = 0; digit < selcall.user_tone_frequency.size(); ++digit) {
    const auto comma = value.find(',');
    if ((comma == std::string_view::npos) != (digit + 1 == selcall.user_tone_frequency.size())) return not_a_table;
    const auto index = whole_number(trimmed(value.substr(0, comma)));
    if (!index || !is_listed_tone_frequency(*index)) return not_a_table;
    const std::string digit_name = "digit " + std::string(1, digit_char(static_cast<unsigned>(digit)));
    if (!is_offered_user_tone(*index)) {
      return digit_name + ": " + std::to_string(tone_frequency_hz(*index)) + " Hz is not offered";
    }
    if (const Verdict verdict = check_user_tone(selcall, digit, *index); !verdict.accepted()) {
      return digit_name + ": " + refusal_words(verdict);
    }
    selcall.user_tone_frequency[digit] = static_cast<std::uint8_t>(*index);
    value.remove_prefix(comma == std::string_view::npos ? value.size() : comma + 1);
  }
  tones = selcall.user_tone_frequency;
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

ProgramData saved(ProgramData data) {
  encode_image(data, data.image);
  decode_image(data.image, data);
  return data;
}

// One change the sheet made, kept so that the changes can be made again to
// find the line whose change took another line's value.
struct Change {
  enum Kind : std::uint8_t { kSetting, kDeleteChannel, kDeleteMenu, kUserTones, kFrequencyGrid, kTxAside, kScanKeys };
  Kind kind;
  std::size_t item;  // the line that made it; kNoItem for the scan page's own
  const Setting* setting = nullptr;
  std::size_t part = 0;
  SettingValue value = {};
  std::array<std::uint8_t, 15> tones = {};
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
    case Change::kUserTones:
      data.selcall.user_tone_frequency = change.tones;
      break;
    case Change::kFrequencyGrid:
      apply_frequency_grid(data, change.part, static_cast<std::uint16_t>(change.value.number));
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

struct Outcome {
  ProgramData program;
  std::vector<SheetLineError> refused;
  std::vector<std::string> notes;
};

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
    for (std::size_t i = 0; i < sheet_.items.size(); ++i) {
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
    return judge();
  }

 private:
  struct LineState {
    std::string refusal;  // why the line was last refused; empty once set
    std::optional<SettingValue> replaced;  // what the line's own value replaced
  };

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

  bool refuse(std::size_t index, std::string reason) {
    states_[index].refusal = std::move(reason);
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
      case Action::kUserTones: {
        Change change{Change::kUserTones, index};
        if (!uses_user_tones(program_)) return true;  // told on the result
        if (std::string refusal = read_user_tones(program_, item.value.text, change.tones); !refusal.empty()) {
          return refuse(index, std::move(refusal));
        }
        if (change.tones != program_.selcall.user_tone_frequency) record(change);
        state.refusal.clear();
        return true;
      }
      case Action::kFrequencyGrid: {
        if (item.part >= section_parts(program_, SettingSection::kChannel)) {
          return refuse(index, "no such channel in this program");
        }
        const auto grid = static_cast<std::uint16_t>(item.value.number);
        if (program_.group.channels[item.part].frequency_grid == grid) return true;
        const Verdict verdict = check_frequency_grid(program_, item.part, grid);
        if (!verdict.accepted()) {
          return refuse(index, refusal_words(verdict) + " (the channel's frequencies are not all on that raster)");
        }
        record({Change::kFrequencyGrid, index, nullptr, item.part, item.value});
        state.refusal.clear();
        return true;
      }
      case Action::kRecordField:
        return true;  // judged on the result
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
    const Verdict verdict = setting.check ? setting.check(program_, item.part, item.value) : kAcceptedVerdict;
    if (!verdict.accepted()) {
      if (set_rx_beside_tx_to_come(index)) return true;
      return refuse(index, verdict.refusal == Refusal::kNotOffered ? not_offered_words(setting, program_, item.part)
                                                                  : refusal_words(verdict));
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
        return !part || setting_holds(*item.setting, *part, item.value, data);
      }
      case Action::kDeleteChannel:
        return item.part < section_parts(data, SettingSection::kChannel) &&
               !channel_receives(data.group.channels[item.part]);
      case Action::kFrequencyGrid:
        return item.part < section_parts(data, SettingSection::kChannel) &&
               data.group.channels[item.part].frequency_grid == item.value.number;
      case Action::kDeleteMenu:
      case Action::kUserTones:
      case Action::kRecordField:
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
    tell_record_fields(refused);
    if (refused.empty()) tell_lines_the_image_does_not_keep(refused, deleted);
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
  // is not left before every digit has its own; the USER tone table is
  // kept only while a menu uses it.
  void tell_user_tones(std::vector<SheetLineError>& refused) const {
    const bool uses = uses_user_tones(program_);
    for (const SheetItem& item : sheet_.items) {
      if (item.action == Action::kUserTones && !uses) {
        refused.push_back(line_error(item.number, item.line, "kept only while a selcall menu uses the USER tone standard"));
      }
    }
    if (!uses || user_tone_table_complete(program_.selcall)) return;
    for (const SheetItem& item : sheet_.items) {
      if (item.action != Action::kSet || item.setting->label != kToneStandardLabel ||
          setting_text(*item.setting, item.value) != kUserStandard) {
        continue;
      }
      refused.push_back(line_error(item.number, item.line,
                                   "the USER tone table needs 15 different frequencies: a line " +
                                       std::string(kRecordFieldsSection) + ": " + std::string(kUserTonesLabel) +
                                       ": [...] gives them"));
    }
  }

  // The record fields no screen shows are set only where a rule of the
  // program sets them (the USER tones, a channel's raster); the others must
  // be what the program holds, or holds once saved.
  void tell_record_fields(std::vector<SheetLineError>& refused) const {
    std::optional<std::vector<SheetSection>> fields;
    std::optional<std::vector<SheetSection>> kept_fields;
    const auto value_of = [](const std::vector<SheetSection>& sections, const std::string& label) -> const std::string* {
      for (const SheetSection& section : sections) {
        for (const SheetSetting& setting : section.settings) {
          if (setting.label == label) return &setting.value;
        }
      }
      return nullptr;
    };
    static constexpr RomText kNoDate{};
    for (const SheetItem& item : sheet_.items) {
      if (item.action != Action::kRecordField) continue;
      if (!fields) fields = program_settings_part(program_, &kNoDate, kRecordFieldsSection);
      const std::string* held = value_of(*fields, item.line.label);
      if (held == nullptr) {
        refused.push_back(line_error(item.number, item.line, "no such setting in this program"));
        continue;
      }
      if (*held == item.value.text) continue;
      if (!kept_fields) kept_fields = program_settings_part(saved(program_), &kNoDate, kRecordFieldsSection);
      const std::string* kept = value_of(*kept_fields, item.line.label);
      if (kept != nullptr && *kept == item.value.text) continue;
      refused.push_back(line_error(item.number, item.line, "a sheet does not set this page's settings; set it on its page"));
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
      if (l.action != Action::kSet) continue;
      const std::optional<std::size_t> part = part_after(l, deleted);
      // A setting the saved program no longer shows is told by the line of
      // the setting that hides it, where the sheet has one.
      if (!part || !setting_shown(*l.setting, kept, *part) || setting_holds(*l.setting, *part, l.value, kept)) {
        continue;
      }
      std::string reason = "the radio keeps " + setting_text(*l.setting, l.setting->get(kept, *part));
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

std::string export_settings_sheet(const ProgramData& data, const RomText& file_date) {
  std::string text =
      "# KV570 ZRT settings sheet: one setting a line, SECTION: LABEL: VALUE.\n"
      "# kv570-tool apply sets the lines of a sheet on a program; lines may be left out.\n";
  for (const SheetSection& section : program_sheet(data, &file_date)) {
    for (const SheetSetting& setting : section.settings) {
      text += section.title + ": " + setting.label + ": " + sheet_value_text(section.title, setting.value) + "\n";
    }
  }
  return text;
}

namespace {

// A press the sheet says nothing of that another line's change switched OFF
// (SCAN without scan members, EMERGENCY without its channel, ...) is told,
// as the channel table tells it.
void tell_side_keys_switched_off(const ProgramData& before, const ProgramData& after, const ReadSheet& sheet,
                                 std::vector<std::string>& notes) {
  const std::vector<ShownSetting> keys_before = shown_settings(before, SettingSection::kSideKey);
  const std::vector<ShownSetting> keys_after = shown_settings(after, SettingSection::kSideKey);
  for (std::size_t i = 0; i < keys_before.size() && i < keys_after.size(); ++i) {
    const ShownSetting& key = keys_after[i];
    const bool named = std::any_of(sheet.items.begin(), sheet.items.end(),
                                   [&](const SheetItem& item) { return item.setting == key.setting; });
    if (named || keys_before[i].value == key.value || key.value != "OFF") continue;
    notes.push_back(key.title + ": " + key.label + ": " + keys_before[i].value + " switched OFF");
  }
}

}  // namespace

bool apply_settings_sheet(ProgramData& data, std::string_view sheet_bytes, std::vector<SheetLineError>& errors) {
  std::vector<std::string> notes;
  return apply_settings_sheet(data, sheet_bytes, errors, notes);
}

bool apply_settings_sheet(ProgramData& data, std::string_view sheet_bytes, std::vector<SheetLineError>& errors,
                          std::vector<std::string>& notes) {
  const DecodedText decoded = decode_text(sheet_bytes);
  if (!decoded.failure.empty()) {
    errors.push_back({1, "not a settings sheet: " + decoded.failure});
    return false;
  }
  std::string_view text = decoded.utf8;
  ReadSheet sheet;
  for (int number = 1; !text.empty(); ++number) {
    const auto end = text.find('\n');
    std::string_view row = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
    if (trimmed(row).empty() || trimmed(row).front() == '#') continue;
    bool not_shown = false;
    if (const auto line = parse_line(row, not_shown)) {
      read_line(data, number, *line, not_shown, sheet);
    } else {
      sheet.unread.push_back({number, shown_text(trimmed(row)) + ": not SECTION: LABEL: VALUE"});
    }
  }
  Outcome outcome = WholeSheet(data, sheet).set();
  if (!outcome.refused.empty() || !sheet.unread.empty()) {
    const std::size_t errors_before = errors.size();
    errors.insert(errors.end(), sheet.unread.begin(), sheet.unread.end());
    errors.insert(errors.end(), outcome.refused.begin(), outcome.refused.end());
    std::stable_sort(errors.begin() + static_cast<std::ptrdiff_t>(errors_before), errors.end(),
                     [](const SheetLineError& x, const SheetLineError& y) { return x.line < y.line; });
    return false;
  }
  notes.insert(notes.end(), outcome.notes.begin(), outcome.notes.end());
  tell_side_keys_switched_off(data, outcome.program, sheet, notes);
  data = std::move(outcome.program);
  return true;
}

}  // namespace kv570
