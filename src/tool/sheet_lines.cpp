#include "tool/sheet_lines.h"

#include <algorithm>
#include <array>

#include "settings/value_grammar.h"
#include "tool/program_sheet.h"
#include "tool/sheet_values.h"
#include "tool/shown_text.h"

namespace kv570::sheet {

namespace {

constexpr std::string_view kHeaderSection = "CUSTOMER HEADER";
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
  // The record fields' values are JSON, whose strings keep their blanks.
  std::string value = line.section == kRecordFieldsSection ? std::string(trimmed(rest)) : single_blanks(rest);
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

// A record field's line: its field, and its value as JSON.
void read_record_field(int number, const SheetLine& written, bool not_shown, ReadSheet& sheet) {
  if (not_shown) return;
  SheetLine line{std::string(kRecordFieldsSection), written.label, written.value};
  const std::optional<RecordFieldLine> field = named_record_field(written.label);
  if (!field) {
    std::vector<std::string_view> names;
    for (const RecordField& f : record_fields()) names.push_back(f.name);
    sheet.unread.push_back(line_error(number, line, "no such record field" + did_you_mean(written.label, names)));
    return;
  }
  nlohmann::json value = nlohmann::json::parse(written.value, nullptr, false);
  if (value.is_discarded()) {
    sheet.unread.push_back(line_error(number, line, "not a value as the record fields write them: a number, "
                                                    "a text in double quotes, a list [...] or null"));
    return;
  }
  SheetItem item{number, std::move(line), Action::kRecordField};
  item.part = field->part;
  item.record = *field;
  item.record_value = std::move(value);
  sheet.items.push_back(std::move(item));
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
  // does not have is deleted; a channel it does not have goes with the
  // record field of the channel count; any other setting is left as it is.
  if (not_shown) {
    if (part_number && !channel && place->part < section_parts(data, place->section)) {
      sheet.items.push_back({number, std::move(line), Action::kDeleteMenu, &setting, place->part});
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

}  // namespace

SheetLineError line_error(int number, const SheetLine& line, const std::string& reason) {
  const std::string value = line.section == kRecordFieldsSection ? shown_text(line.value)
                                                                   : "\"" + shown_text(line.value) + "\"";
  return {number, shown_text(line.section) + ": " + shown_text(line.label) + ": " + value + ": " + reason};
}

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


ReadSheet read_sheet_lines(const ProgramData& data, std::string_view text) {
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
  return sheet;
}

}  // namespace kv570::sheet
