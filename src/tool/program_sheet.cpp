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
#include "settings/value_grammar.h"
#include "setup/initial_setup.h"
#include "tool/program_json.h"
#include "tool/sheet_values.h"
#include "views/group_information.h"

namespace kv570 {

namespace {

// Where a screen holds its settings: the rows, the column from which the
// rows are read, and the columns where a cell (a heading or "LABEL : value")
// starts. A cell ends where the next one starts, unless the text runs on
// there without a blank (a long value of the left column).
struct ScreenLayout {
  int first_row;
  int last_row;
  int line_column;
  std::array<int, 2> cell_columns;
};

constexpr ScreenLayout kHeaderLayout{3, 11, 30, {30, 0}};
constexpr ScreenLayout kInitialSetupLayout{6, 15, 20, {20, 0}};
constexpr ScreenLayout kGroupInformationLayout{3, 23, 1, {0, 0}};

// The editor pages: their sections' titles and layouts. The side key page
// draws the radio left of its settings.
struct PageSheet {
  int page;
  std::string_view title;
  ScreenLayout layout;
};
constexpr std::array<PageSheet, 7> kPages = {{
    {1, "COMMON DATA (1/7)", {4, 21, 1, {1, 44}}},
    {2, "DTMF DATA (2/7)", {4, 21, 1, {1, 37}}},
    {3, "SELCALL MENU # (3/7)", {4, 20, 1, {1, 46}}},
    {4, "TWO TONE AND BURST TONE (4/7)", {4, 13, 1, {1, 44}}},
    {5, "CHANNEL ## (5/7)", {4, 19, 1, {1, 44}}},
    {6, "SCAN FEATURE (6/7)", {4, 16, 1, {1, 44}}},
    {7, "SIDE KEY SELECT (7/7)", {4, 20, 1, {16, 44}}},
}};

constexpr char kBlank = ' ';

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

// Runs of blanks inside a value count as one.
std::string single_blanks(std::string_view text) {
  std::string out;
  for (char c : trimmed(text)) {
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  }
  return out;
}

// A title with its run of '#' replaced by the number, zero-padded to the run's width.
std::string title_of(std::string_view title, int number) {
  const auto first = title.find('#');
  const auto width = title.find_first_not_of('#', first) - first;
  std::string digits = std::to_string(number);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return std::string(title.substr(0, first)) + digits + std::string(title.substr(first + width));
}

// The screens drawn one after another on an 80 x 25 screen in memory.
class ScreenReader {
 public:
  // `with_lines`: the rows of the screens are read too, not only their settings.
  explicit ScreenReader(bool with_lines) : with_lines_(with_lines) { set_display_attributes(display_, false); }

  bool with_lines() const { return with_lines_; }

  Screen& screen() { return screen_; }

  // The section of what is on the screen now.
  SheetSection read(std::string title, const ScreenLayout& layout, bool lines, bool settings) {
    screen_text_ = console_.full_text();
    SheetSection section{std::move(title), {}, {}};
    if (lines && with_lines_) section.lines = read_lines(layout);
    if (settings) section.settings = read_settings(layout);
    return section;
  }

 private:
  static constexpr std::size_t kRowLength = 81;  // 80 cells and a line feed

  std::string_view row_text(int row) const {
    return std::string_view(screen_text_).substr(static_cast<std::size_t>(row - 1) * kRowLength, kRowLength - 1);
  }

  // The rows without trailing blanks; blank rows at the ends dropped, inner runs of them made one.
  std::vector<std::string> read_lines(const ScreenLayout& layout) const {
    std::vector<std::string> lines;
    for (int row = layout.first_row; row <= layout.last_row; ++row) {
      const std::string_view text = row_text(row).substr(static_cast<std::size_t>(layout.line_column - 1));
      const auto end = text.find_last_not_of(kBlank);
      const std::string line = end == std::string_view::npos ? std::string() : cp437_to_utf8(text.substr(0, end + 1));
      if (line.empty() && (lines.empty() || lines.back().empty())) continue;
      lines.push_back(line);
    }
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
  }

  // Every "LABEL : value" cell, column by column; a label that occurs more
  // than once is numbered in order.
  std::vector<SheetSetting> read_settings(const ScreenLayout& layout) const {
    std::vector<SheetSetting> settings;
    for (std::size_t c = 0; c < layout.cell_columns.size() && layout.cell_columns[c] > 0; ++c) {
      for (int row = layout.first_row; row <= layout.last_row; ++row) {
        const std::string_view cell = cell_text(row_text(row), layout, c);
        const auto colon = cell.find(':');
        if (colon == std::string_view::npos) continue;  // a heading, a drawing or a note
        settings.push_back(
            {cp437_to_utf8(trimmed(cell.substr(0, colon))), cp437_to_utf8(single_blanks(cell.substr(colon + 1)))});
      }
    }
    number_repeated_labels(settings);
    return settings;
  }

  // Cell `c` of a row; empty when the cell before runs on into it.
  static std::string_view cell_text(std::string_view text, const ScreenLayout& layout, std::size_t c) {
    const auto start = static_cast<std::size_t>(layout.cell_columns[c] - 1);
    if (c > 0 && text[start - 1] != ' ') return {};
    std::size_t end = text.size();
    for (std::size_t n = c + 1; n < layout.cell_columns.size() && layout.cell_columns[n] > 0; ++n) {
      const auto next = static_cast<std::size_t>(layout.cell_columns[n] - 1);
      if (text[next - 1] == ' ') {
        end = next;
        break;
      }
    }
    return text.substr(start, end - start);
  }

  static void number_repeated_labels(std::vector<SheetSetting>& settings) {
    std::vector<std::string> labels;
    for (const auto& s : settings) labels.push_back(s.label);
    for (std::size_t i = 0; i < settings.size(); ++i) {
      if (std::count(labels.begin(), labels.end(), labels[i]) < 2) continue;
      const auto before = std::count(labels.begin(), labels.begin() + static_cast<std::ptrdiff_t>(i), labels[i]);
      settings[i].label += " (" + std::to_string(before + 1) + ")";
    }
  }

  bool with_lines_;
  ScreenCapture console_;
  DisplayAttributes display_{};
  Screen screen_{console_, display_};
  std::string screen_text_;
};

SheetSection header_section(ScreenReader& reader, const ProgramData& data, const RomText& date) {
  reader.screen().clear_screen();
  show_file_header(reader.screen(), date, data.file_info);
  SheetSection section = reader.read("CUSTOMER HEADER", kHeaderLayout, true, false);
  // The texts are compared one by one; the date of saving is not a setting.
  constexpr std::array<std::string_view, 8> kLabels = {"NAME",      "ADDRESS 1", "ADDRESS 2", "TELEPHONE",
                                                       "COMMENT 1", "COMMENT 2", "COMMENT 3", "COMMENT 4"};
  const auto texts = header_texts(data.file_info);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // A NUL is drawn as a blank.
    std::string text(texts[i]->begin(), texts[i]->end());
    std::replace(text.begin(), text.end(), '\0', ' ');
    section.settings.push_back({std::string(kLabels[i]), cp437_to_utf8(single_blanks(text))});
  }
  return section;
}

const PageEntry& chain_page(int number) {
  const auto& chain = editor_page_chain();
  return *std::find_if(chain.begin(), chain.end(), [number](const PageEntry& e) { return e.number == number; });
}

// Whether a section title is one of a page's: its title with the run of '#'
// standing for any number.
bool is_title_of(std::string_view pattern, std::string_view title) {
  const auto first = pattern.find('#');
  if (first == std::string_view::npos) return pattern == title;
  const std::string_view before = pattern.substr(0, first);
  const std::string_view after = pattern.substr(pattern.find_first_not_of('#', first));
  return title.size() > before.size() + after.size() && title.starts_with(before) && title.ends_with(after);
}

// The channel page shows a tone or code after its place in the table
// ("13 100.0"); a sheet writes the tone or code alone ("100.0", "023").
void write_tone_codes_plainly(SheetSection& channel) {
  for (SheetSetting& setting : channel.settings) {
    if (!setting.label.ends_with("CTCSS TONE (Hz)") && !setting.label.ends_with("DCS CODE")) continue;
    const auto blank = setting.value.find(' ');
    if (blank != std::string::npos) setting.value.erase(0, blank + 1);
  }
}

void add_page_sections(ScreenReader& reader, const ProgramData& data, std::vector<SheetSection>& sheet,
                       std::string_view only) {
  for (const PageSheet& sheet_page : kPages) {
    if (!only.empty() && !is_title_of(sheet_page.title, only)) continue;
    // Each page draws on its own copy: pages tidy the record as they show it.
    ProgramData copy = data;
    PageContext context{reader.screen(), copy};
    const std::unique_ptr<Page> page = chain_page(sheet_page.page).make(context);
    page->draw();
    if (sheet_page.page == 3) {
      // The page shows menu 1 first, as SELCALL NUMBER chooses it.
      const int menus = std::clamp<int>(copy.selcall.selcall_menu_count, 0, static_cast<int>(kSelcallMenuMax));
      for (int menu = 1; menu <= menus; ++menu) {
        if (menu > 1) page->show_part(menu);
        sheet.push_back(reader.read(title_of(sheet_page.title, menu), sheet_page.layout, true, true));
      }
    } else if (sheet_page.page == 5) {
      // The page shows channel 1 first, then each channel as CHANNEL NUMBER chooses it.
      const int channels =
          copy.group_count > 0 ? std::clamp<int>(copy.group.channel_count, 0, static_cast<int>(kChannelCount)) : 0;
      for (int channel = 1; channel <= channels; ++channel) {
        if (channel > 1) page->show_part(channel);
        sheet.push_back(reader.read(title_of(sheet_page.title, channel), sheet_page.layout, false, true));
        write_tone_codes_plainly(sheet.back());
      }
      // The table has lines only.
      if (reader.with_lines()) {
        ProgramData table_copy = data;
        draw_group_information(reader.screen(), table_copy);
        sheet.push_back(reader.read("GROUP INFORMATION", kGroupInformationLayout, true, false));
      }
    } else {
      sheet.push_back(reader.read(std::string(sheet_page.title), sheet_page.layout, true, true));
    }
  }
}

// Record fields that no screen shows, named by their place in the JSON of
// the program, with their values as the JSON has them; those of menus,
// channels and tags only where they are in use. Each value is made by itself:
// the JSON of the whole program would cost more than all the screens.
SheetSection record_fields_section(const ProgramData& data, bool with_lines) {
  SheetSection section{std::string(kRecordFieldsSection), {}, {}};
  const auto add = [&section, with_lines](std::string name, const nlohmann::json& value) {
    std::string text = json_dump(value);
    if (with_lines) section.lines.push_back(name + " : " + text);
    section.settings.push_back({std::move(name), std::move(text)});
  };
  const InitialData& initial = data.initial;
  add("initial.model_code", initial.model_code);
  add("initial.step_code", initial.step_code);
  add("initial.date_stamp", bcd_digits(initial.date_stamp));
  add("initial.band_limit_high", initial.band_limit_high);
  add("initial.band_limit_low", initial.band_limit_low);
  add("initial.band_constant_1", initial.band_constant_1);
  add("initial.band_constant_2", initial.band_constant_2);
  add("initial.band_constant_3", initial.band_constant_3);
  add("initial.band_constant_4", initial.band_constant_4);
  add("common.priority_delay_time", data.common.priority_delay_time);
  add("common.mic_hanger", data.common.mic_hanger);
  add("common.a_position", data.common.a_position);
  add("dtmf.spare_flags", data.dtmf.spare_flags);
  add("selcall_menus.7.tx_id_select", data.two_tone_menu().tx_id_select);
  add("selcall_menus.7.tx_id_number", data.two_tone_menu().tx_id_number);
  const int menus = std::clamp<int>(data.selcall.selcall_menu_count, 0, static_cast<int>(kSelcallMenuMax));
  for (int m = 0; m < menus; ++m) {
    const SelcallMenu& menu = data.selcall_menus[static_cast<std::size_t>(m)];
    add("selcall_menus." + std::to_string(m) + ".tx_id_aux_flag", menu.tx_id_aux_flag);
    add("selcall_menus." + std::to_string(m) + ".rx_id_aux_flag", menu.rx_id_aux_flag);
  }
  if (uses_user_tones(data)) add("selcall.user_tone_frequency", data.selcall.user_tone_frequency);
  for (std::size_t i = 0; i < kTagPoolSize; ++i) {
    const TagEntry& tag = data.selcall.tag_pool[i];
    if (tag.menu_number != 0) add("selcall.tag_pool." + std::to_string(i), tag_entry_json(tag));
  }
  const int channels =
      data.group_count > 0 ? std::clamp<int>(data.group.channel_count, 0, static_cast<int>(kChannelCount)) : 0;
  for (int c = 0; c < channels; ++c) {
    add("group.channels." + std::to_string(c) + ".channel_tag",
        channel_tag_json(data.group.channels[static_cast<std::size_t>(c)].channel_tag));
  }
  // The raster of a used channel: the same frequencies are other counts on the other raster.
  for (int c = 0; c < channels; ++c) {
    const ChannelData& channel = data.group.channels[static_cast<std::size_t>(c)];
    if (channel.rx_frequency != kFrequencyNotSet) {
      add("group.channels." + std::to_string(c) + ".frequency_grid", channel.frequency_grid);
    }
  }
  return section;
}

}  // namespace

namespace {

std::vector<SheetSection> sheet_sections(const ProgramData& data, const RomText* file_date, std::string_view only,
                                         bool with_lines = true) {
  constexpr std::string_view kHeader = "CUSTOMER HEADER";
  constexpr std::string_view kInitialSetup = "INITIAL SETUP";
  const auto wanted = [only](std::string_view title) { return only.empty() || only == title; };
  ScreenReader reader(with_lines);
  std::vector<SheetSection> sheet;
  if (file_date != nullptr && wanted(kHeader)) sheet.push_back(header_section(reader, data, *file_date));
  if (wanted(kInitialSetup)) {
    ProgramData copy = data;
    draw_initial_setup(reader.screen(), copy);
    sheet.push_back(reader.read(std::string(kInitialSetup), kInitialSetupLayout, true, true));
  }
  add_page_sections(reader, data, sheet, only);
  if (wanted(kRecordFieldsSection)) sheet.push_back(record_fields_section(data, with_lines));
  return sheet;
}

}  // namespace

std::vector<std::string_view> program_sheet_screens() {
  std::vector<std::string_view> screens = {"INITIAL SETUP"};
  for (const PageSheet& page : kPages) screens.push_back(page.title);
  screens.push_back(kRecordFieldsSection);
  return screens;
}

std::vector<SheetSection> program_sheet(const ProgramData& data, const RomText* file_date) {
  return sheet_sections(data, file_date, {});
}

std::vector<SheetSection> program_sheet_part(const ProgramData& data, const RomText* file_date,
                                             std::string_view title) {
  return sheet_sections(data, file_date, title);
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
constexpr std::string_view kChannelTitlePattern = "CHANNEL ## (5/7)";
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
  return title_of(kChannelTitlePattern, std::stoi(std::string(index)) + 1);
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
