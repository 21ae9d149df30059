#include "tool/program_sheet.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "console/cp437.h"
#include "console/screen_capture.h"
#include "console/screen.h"
#include "files/load_screen.h"
#include "model/selcall_rules.h"
#include "pages/page_engine.h"
#include "settings/record_fields.h"
#include "settings/setting_catalogue.h"
#include "settings/value_grammar.h"
#include "setup/initial_setup.h"
#include "tool/program_json.h"
#include "tool/sheet_values.h"
#include "views/group_information.h"

namespace kv570 {

namespace {

constexpr ScreenPlace kHeaderPlace{3, 11, 30, {30, 0}};
constexpr ScreenPlace kInitialSetupPlace{6, 15, 20, {20, 0}};
constexpr ScreenPlace kGroupInformationPlace{3, 23, 1, {0, 0}};

// The editor pages, with where they show their settings. The side key page
// draws the radio left of its settings.
struct PageScreen {
  int page;
  SettingSection section;
  ScreenPlace place;
};
constexpr std::array<PageScreen, 7> kPages = {{
    {1, SettingSection::kCommon, {4, 21, 1, {1, 44}}},
    {2, SettingSection::kDtmf, {4, 21, 1, {1, 37}}},
    {3, SettingSection::kSelcallMenu, {4, 20, 1, {1, 46}}},
    {4, SettingSection::kTwoTone, {4, 13, 1, {1, 44}}},
    {5, SettingSection::kChannel, {4, 19, 1, {1, 44}}},
    {6, SettingSection::kScan, {4, 16, 1, {1, 44}}},
    {7, SettingSection::kSideKey, {4, 20, 1, {16, 44}}},
}};

constexpr std::string_view kGroupInformationTitle = "GROUP INFORMATION";
constexpr char kBlank = ' ';

const PageEntry& chain_page(int number) {
  const auto& chain = editor_page_chain();
  const auto page = std::find_if(chain.begin(), chain.end(), [number](const PageEntry& e) { return e.number == number; });
  if (page == chain.end()) throw std::logic_error("no editor page " + std::to_string(number));
  return *page;
}

// Whether a section title is one of a section's: its title with the run of
// '#' standing for any number.
bool is_title_of(std::string_view pattern, std::string_view title) {
  const auto first = pattern.find('#');
  if (first == std::string_view::npos) return pattern == title;
  const std::string_view before = pattern.substr(0, first);
  const std::string_view after = pattern.substr(pattern.find_first_not_of('#', first));
  return title.size() > before.size() + after.size() && title.starts_with(before) && title.ends_with(after);
}

// The screens drawn one after another on an 80 x 25 screen in memory.
class ScreenDrawer {
 public:
  ScreenDrawer() { set_display_attributes(display_, false); }
  Screen& screen() { return screen_; }
  void seen(std::string title, const ScreenPlace& place, const std::function<void(const DrawnScreen&)>& tell) {
    text_ = console_.full_text();
    tell(DrawnScreen{std::move(title), text_, place});
  }

 private:
  ScreenCapture console_;
  DisplayAttributes display_{};
  Screen screen_{console_, display_};
  std::string text_;
};

}  // namespace

std::string_view DrawnScreen::row(int number) const {
  constexpr std::size_t kRowLength = 81;  // 80 cells and a line feed
  return text.substr(static_cast<std::size_t>(number - 1) * kRowLength, kRowLength - 1);
}

void draw_program_screens(const ProgramData& data, const RomText* file_date, std::string_view only,
                          const std::function<void(const DrawnScreen&)>& tell) {
  const auto wanted = [only](std::string_view pattern) { return only.empty() || is_title_of(pattern, only); };
  ScreenDrawer drawer;
  if (file_date != nullptr && wanted(section_title_pattern(SettingSection::kCustomerHeader))) {
    drawer.screen().clear_screen();
    show_file_header(drawer.screen(), *file_date, data.file_info);
    drawer.seen(section_title(SettingSection::kCustomerHeader, 0), kHeaderPlace, tell);
  }
  if (wanted(section_title_pattern(SettingSection::kInitialSetup))) {
    ProgramData copy = data;
    draw_initial_setup(drawer.screen(), copy);
    drawer.seen(section_title(SettingSection::kInitialSetup, 0), kInitialSetupPlace, tell);
  }
  for (const PageScreen& page_screen : kPages) {
    if (!wanted(section_title_pattern(page_screen.section))) continue;
    // Each page draws on its own copy: pages tidy the record as they show it.
    ProgramData copy = data;
    PageContext context{drawer.screen(), copy};
    const std::unique_ptr<Page> page = chain_page(page_screen.page).make(context);
    page->draw();
    // A page of menus or channels shows the first one, then each as its number chooses it.
    const std::size_t parts = section_parts(copy, page_screen.section);
    const bool of_parts = page_screen.section == SettingSection::kSelcallMenu || page_screen.section == SettingSection::kChannel;
    for (std::size_t part = 0; part < (of_parts ? parts : 1); ++part) {
      if (part > 0) page->show_part(static_cast<int>(part + 1));
      drawer.seen(section_title(page_screen.section, part), page_screen.place, tell);
    }
    if (page_screen.section == SettingSection::kChannel) {
      ProgramData table_copy = data;
      draw_group_information(drawer.screen(), table_copy);
      drawer.seen(std::string(kGroupInformationTitle), kGroupInformationPlace, tell);
    }
  }
}

namespace {

std::vector<std::string> screen_lines(const DrawnScreen& drawn) {
  std::vector<std::string> lines;
  for (int row = drawn.place.first_row; row <= drawn.place.last_row; ++row) {
    const std::string_view text = drawn.row(row).substr(static_cast<std::size_t>(drawn.place.line_column - 1));
    const auto end = text.find_last_not_of(kBlank);
    const std::string line = end == std::string_view::npos ? std::string() : cp437_to_utf8(text.substr(0, end + 1));
    if (line.empty() && (lines.empty() || lines.back().empty())) continue;
    lines.push_back(line);
  }
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// The record fields the screens do not tell, under their record names, with
// their stored values as JSON.
SheetSection record_fields_section(const std::vector<RecordFieldLine>& untold, const ProgramData& data,
                                   bool with_lines) {
  SheetSection section{std::string(kRecordFieldsSection), {}, {}};
  for (const RecordFieldLine& line : untold) {
    std::string text = record_value_text(line.field->get(data, line.part));
    if (with_lines) section.lines.push_back(line.name + " : " + text);
    section.settings.push_back({line.name, std::move(text)});
  }
  return section;
}

// Whether a record field written in place of the screen's line stands for the setting.
bool stood_for(const std::vector<RecordFieldLine>& untold, const ShownSetting& shown, const ProgramData& data) {
  const auto is_shown = [&](const ScreenItem& item) {
    return item.section == shown.setting->section && item.item == shown.setting->item;
  };
  return std::any_of(untold.begin(), untold.end(), [&](const RecordFieldLine& line) {
    if (line.field->stands_for_now) {
      const std::vector<ScreenItem> now = line.field->stands_for_now(data);
      if (std::any_of(now.begin(), now.end(), is_shown)) return true;
    }
    if (line.part != shown.part && line.field->part != RecordPart::kOnce) return false;
    return std::any_of(line.field->stands_for.begin(), line.field->stands_for.end(), is_shown);
  });
}

std::vector<SheetSection> sheet_sections(const ProgramData& data, const RomText* file_date, std::string_view only,
                                         bool with_lines) {
  std::vector<SheetSection> sheet;
  const std::vector<RecordFieldLine> untold = untold_record_fields(data);
  for (const SettingSection section : setting_sections()) {
    if (section == SettingSection::kCustomerHeader && file_date == nullptr) continue;
    if (!only.empty() && !is_title_of(section_title_pattern(section), only)) continue;
    for (ShownSetting& shown : shown_settings(data, section)) {
      if (stood_for(untold, shown, data)) continue;
      if (sheet.empty() || sheet.back().title != shown.title) sheet.push_back({shown.title, {}, {}});
      sheet.back().settings.push_back({std::move(shown.label), std::move(shown.value)});
    }
  }
  if (with_lines) {
    // The rows of the screens that show a part for reading; the channel
    // pages show their settings only, the table after them its rows only.
    draw_program_screens(data, file_date, only, [&sheet](const DrawnScreen& drawn) {
      if (drawn.title.starts_with("CHANNEL ")) return;
      auto section = std::find_if(sheet.begin(), sheet.end(), [&](const SheetSection& s) { return s.title == drawn.title; });
      if (section == sheet.end()) {
        const auto after_channels = std::find_if(sheet.begin(), sheet.end(), [](const SheetSection& s) {
          return is_title_of(section_title_pattern(SettingSection::kScan), s.title) ||
                 is_title_of(section_title_pattern(SettingSection::kSideKey), s.title);
        });
        section = sheet.insert(after_channels, SheetSection{drawn.title, {}, {}});
      }
      section->lines = screen_lines(drawn);
    });
  }
  if (only.empty() || only == kRecordFieldsSection) sheet.push_back(record_fields_section(untold, data, with_lines));
  return sheet;
}

}  // namespace

std::vector<std::string_view> program_sheet_screens() {
  std::vector<std::string_view> screens;
  for (const SettingSection section : setting_sections()) {
    if (section != SettingSection::kCustomerHeader) screens.push_back(section_title_pattern(section));
  }
  screens.push_back(kRecordFieldsSection);
  return screens;
}

std::vector<SheetSection> program_sheet(const ProgramData& data, const RomText* file_date) {
  return sheet_sections(data, file_date, {}, true);
}

std::vector<SheetSection> program_sheet_part(const ProgramData& data, const RomText* file_date,
                                             std::string_view title) {
  return sheet_sections(data, file_date, title, true);
}

std::vector<SheetSection> program_settings(const ProgramData& data, const RomText* file_date) {
  return sheet_sections(data, file_date, {}, false);
}

std::vector<SheetSection> program_settings_part(const ProgramData& data, const RomText* file_date,
                                                std::string_view title) {
  return sheet_sections(data, file_date, title, false);
}

std::string sheet_text(const std::vector<SheetSection>& sheet) {
  std::string text;
  for (const SheetSection& section : sheet) {
    if (section.lines.empty()) continue;
    if (!text.empty()) text += '\n';
    text += "== " + section.title + " ==\n";
    for (const std::string& line : section.lines) text += line + '\n';
  }
  return text;
}

namespace {

// The names of `first` in their order, with those only `second` has placed
// before the next name of `second` that `first` has too (or at the end), so
// that a channel only one side has comes after the channels both have.
std::vector<std::string> merged_order(const std::vector<std::string>& first, const std::vector<std::string>& second) {
  std::vector<std::string> order = first;
  const auto in_first = [&](const std::string& name) { return std::find(first.begin(), first.end(), name) != first.end(); };
  for (auto name = second.begin(); name != second.end(); ++name) {
    if (std::find(order.begin(), order.end(), *name) != order.end()) continue;
    const auto next = std::find_if(name + 1, second.end(), in_first);
    const auto at = next == second.end() ? order.end() : std::find(order.begin(), order.end(), *next);
    order.insert(at, *name);
  }
  return order;
}

}  // namespace

constexpr std::string_view kRxFrequencyLabel = "RX FREQUENCY (MHz)";
constexpr std::string_view kDeleteLabel = "MODIFY/DELETE SELECT";
constexpr std::string_view kOffWord = "OFF";
constexpr std::string_view kMenuTitlePrefix = "SELCALL MENU ";
constexpr std::string_view kSideKeyTitle = "SIDE KEY SELECT (7/7)";
constexpr std::string_view kScanTitlePrefix = "SCAN FEATURE";

constexpr std::string_view kTxFrequencyLabel = "TX FREQUENCY (MHz)";
// A frequency on a multiple of 25 kHz (in units of 10 Hz) is on the 5 kHz
// and the 6.25 kHz raster alike: which one the channel keeps depends on the
// order the frequencies were entered in.
constexpr std::uint32_t kBothRastersUnits = 2500;

// "CHANNEL 03 (5/7)" for the record field "group.channels.2.frequency_grid".
std::optional<std::string> raster_channel_title(std::string_view field) {
  constexpr std::string_view kPrefix = "group.channels.";
  constexpr std::string_view kSuffix = ".frequency_grid";
  if (!field.starts_with(kPrefix) || !field.ends_with(kSuffix)) return std::nullopt;
  const std::string_view index = field.substr(kPrefix.size(), field.size() - kPrefix.size() - kSuffix.size());
  if (index.empty() || index.size() > 2 || !std::all_of(index.begin(), index.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  return section_title(SettingSection::kChannel, static_cast<std::size_t>(std::stoi(std::string(index))));
}

// A menu's emergency code that was there and is another now (a menu added
// takes nothing away).
bool emergency_code_changed(const SheetDifference& d) {
  return d.section.starts_with(kMenuTitlePrefix) && d.label == "EMERGENCY CODE" && d.before_shown;
}

// Whether a difference takes away what a side key function stands on: the
// emergency channel or code for EMERGENCY, scan members for SCAN, the voice
// scrambler for SCRAMBLER. Applied as a sheet, it switches such keys off as
// the pages do.
bool takes_side_key_basis(const SheetDifference& d, std::string_view function) {
  const bool channel_freed = d.label == kRxFrequencyLabel && (!d.after_shown || d.after == kOffWord);
  if (function == "EMERGENCY") {
    return (d.label == "EMERGENCY CHANNEL" && d.before == "ON") || emergency_code_changed(d) || channel_freed ||
           (d.section.starts_with(kMenuTitlePrefix) && !d.after_shown);
  }
  if (function == "SCAN") {
    const bool member_left = d.section.starts_with(kScanTitlePrefix) && d.before.starts_with("ON") &&
                             !d.after.starts_with("ON");
    return member_left || d.label == "SCAN TYPE" || channel_freed;
  }
  if (function == "SCRAMBLER") return d.label == "VOICE SCRAMBLER";
  return false;
}

std::vector<SheetDifference> compare_sheets(const std::vector<SheetSection>& before,
                                            const std::vector<SheetSection>& after, SheetComparison comparison) {
  const bool patch = comparison == SheetComparison::kPatch;
  // Sections and settings in the order of `before`, those only `after` has
  // among them where `after` has them, so that the differences apply in order.
  const auto titles_of = [](const std::vector<SheetSection>& sheet) {
    std::vector<std::string> titles;
    for (const SheetSection& section : sheet) titles.push_back(section.title);
    return titles;
  };
  std::vector<std::string> titles = merged_order(titles_of(before), titles_of(after));
  const auto find_section = [](const std::vector<SheetSection>& sheet,
                               const std::string& title) -> const SheetSection* {
    const auto it = std::find_if(sheet.begin(), sheet.end(), [&](const SheetSection& s) { return s.title == title; });
    return it == sheet.end() ? nullptr : &*it;
  };
  // Deleting a selcall menu renumbers those after it: the menus `after` no
  // longer has are told from the last one down, so that each deletion
  // applied still names the menu it means.
  if (patch) {
    std::vector<std::size_t> gone;
    for (std::size_t i = 0; i < titles.size(); ++i) {
      if (titles[i].starts_with(kMenuTitlePrefix) && find_section(after, titles[i]) == nullptr) gone.push_back(i);
    }
    for (std::size_t i = 0, j = gone.size(); i + 1 < j; ++i, --j) std::swap(titles[gone[i]], titles[gone[j - 1]]);
  }
  const auto find_setting = [](const SheetSection* section, const std::string& label) -> const SheetSetting* {
    if (section == nullptr) return nullptr;
    const auto it = std::find_if(section->settings.begin(), section->settings.end(),
                                 [&](const SheetSetting& s) { return s.label == label; });
    return it == section->settings.end() ? nullptr : &*it;
  };

  // A new FREQUENCY RANGE erases the channel group and sets RX DCS PHASE as
  // the screen does: what `after` holds there is told in full, equal or not,
  // so that the differences applied give it back.
  const SheetSetting* range_before = find_setting(find_section(before, "INITIAL SETUP"), "FREQUENCY RANGE");
  const SheetSetting* range_after = find_setting(find_section(after, "INITIAL SETUP"), "FREQUENCY RANGE");
  const bool range_changes = patch && range_before != nullptr && range_after != nullptr && range_before->value != range_after->value;
  const auto erased_by_range = [range_changes](const std::string& title, const std::string& label) {
    if (!range_changes) return false;
    if (title == "INITIAL SETUP") return label == "RX DCS PHASE";
    if (title == kRecordFieldsSection) return label.starts_with("group.");
    return title.starts_with("CHANNEL ") || title.starts_with("SCAN FEATURE") || title.starts_with("SIDE KEY SELECT");
  };

  std::vector<SheetDifference> differences;
  for (const std::string& title : titles) {
    const SheetSection* a = find_section(before, title);
    const SheetSection* b = find_section(after, title);
    const auto labels_of = [](const SheetSection* section) {
      std::vector<std::string> labels;
      if (section == nullptr) return labels;
      for (const SheetSetting& s : section->settings) labels.push_back(s.label);
      return labels;
    };
    const std::vector<std::string> labels = merged_order(labels_of(a), labels_of(b));
    const auto pri1_row = [](const SheetSection* section) {
      if (section == nullptr) return std::string();
      const auto row = std::find_if(section->settings.begin(), section->settings.end(),
                                    [](const SheetSetting& s) { return s.value.ends_with("PRI1"); });
      return row == section->settings.end() ? std::string() : row->label;
    };
    const bool pri1_moves = patch && title.starts_with(kScanTitlePrefix) && pri1_row(a) != pri1_row(b);
    // A used channel left without RX FREQUENCY was deleted: told first, so
    // that the diff applied as a sheet frees it as the page does.
    const SheetSetting* rx_before = find_setting(a, std::string(kRxFrequencyLabel));
    const SheetSetting* rx_after = find_setting(b, std::string(kRxFrequencyLabel));
    if (patch && rx_before != nullptr && rx_after != nullptr && rx_before->value != kOffWord && rx_after->value == kOffWord) {
      differences.push_back({title, std::string(kDeleteLabel), "MODIFY", "DELETE", true, true});
    }
    // Told again, equal or not, so that the differences applied give it
    // back: what a page changes with a setting that differs (a menu's tone
    // length with its tone standard, PRI2 with PRI1, a channel's emergency
    // mark with its menu), a side key whose function's basis the
    // differences before it touch, the raster of a channel whose frequencies
    // differ where they fit both rasters.
    const auto told_again = [&](const std::string& label, const SheetSetting& value) {
      if (!patch) return false;
      // A new tone standard brings its own tone length.
      if (label == "TONE LENGTH(msec)" && title.starts_with(kMenuTitlePrefix)) {
        return std::any_of(differences.begin(), differences.end(), [&](const SheetDifference& d) {
          return d.section == title && d.label == "SELCALL TONE STANDARD";
        });
      }
      // Moving or clearing PRI1 takes PRI2 with it.
      if (title.starts_with(kScanTitlePrefix) && value.value.ends_with("PRI2")) return pri1_moves;
      // A menu deleted or a channel moved to another menu takes the
      // channel's emergency mark with it.
      if (label == "EMERGENCY CHANNEL" && value.value == "ON") {
        return std::any_of(differences.begin(), differences.end(), [&](const SheetDifference& d) {
          return (d.section == title && d.label == "SELCALL MENU NUMBER" && d.before_shown) ||
                 (d.section.starts_with(kMenuTitlePrefix) && !d.after_shown) || emergency_code_changed(d);
        });
      }
      if (title == kSideKeyTitle) {
        return std::any_of(differences.begin(), differences.end(),
                           [&](const SheetDifference& d) { return takes_side_key_basis(d, value.value); });
      }
      const std::optional<std::string> channel = title == kRecordFieldsSection ? raster_channel_title(label) : std::nullopt;
      if (!channel) return false;
      const SheetSection* frequencies = find_section(after, *channel);
      const auto on_both_rasters = [&](std::string_view frequency_label) {
        const SheetSetting* frequency = find_setting(frequencies, std::string(frequency_label));
        if (frequency == nullptr || frequency->value == kOffWord) return true;
        const Parsed<std::uint32_t> units = parse_frequency_mhz(frequency->value);
        return units && *units.value % kBothRastersUnits == 0;
      };
      return on_both_rasters(kRxFrequencyLabel) && on_both_rasters(kTxFrequencyLabel) &&
             std::any_of(differences.begin(), differences.end(), [&](const SheetDifference& d) {
               // A frequency entered, not one switched off, places the channel anew.
               return d.section == *channel && (d.label == kRxFrequencyLabel || d.label == kTxFrequencyLabel) &&
                      d.after_shown && d.after != kOffWord;
             });
    };
    for (const std::string& label : labels) {
      const SheetSetting* x = find_setting(a, label);
      const SheetSetting* y = find_setting(b, label);
      // A record field `after` does not need is told there by a screen's
      // line, or does not exist there: it sets nothing.
      if (title == kRecordFieldsSection && y == nullptr) continue;
      if (x != nullptr && y != nullptr && x->value == y->value && !erased_by_range(title, label) &&
          !told_again(label, *y)) {
        continue;
      }
      differences.push_back(
          {title, label, x ? x->value : std::string(), y ? y->value : std::string(), x != nullptr, y != nullptr});
    }
  }
  return differences;
}

std::string difference_text(const SheetDifference& d) {
  const auto side = [&](bool shown, const std::string& value) {
    return !shown         ? std::string(kSheetNotShownWord)
           : value.empty() ? std::string(kSheetBlankWord)
                           : sheet_value_text(d.section, value);
  };
  return d.section + ": " + d.label + ": " + side(d.before_shown, d.before) + std::string(kSheetArrow) +
         side(d.after_shown, d.after);
}

}  // namespace kv570
