/*
 * Turns each drawn screen handed to the callback of draw_program_screens into one section of label
 * and value pairs. Rows are cut into cells at the screen's column positions, cells are split at
 * their first colon, and repeated labels are numbered once the whole screen is read. The customer
 * header is taken from the program data instead. Text stays in code page 437 while positions are
 * counted, one byte to a column, and becomes UTF-8 after the cut.
 */
#include "support/screen_settings.h"

#include <algorithm>
#include <array>
#include <string>

#include "console/cp437.h"

namespace kv570::testing {

namespace {

constexpr char kBlank = ' ';

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

std::string single_blanks(std::string_view text) {
  std::string out;
  for (char c : trimmed(text)) {
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  }
  return out;
}

// Cell `c` of a row; empty when the cell before runs on into it. A cell ends
// where the next one starts, unless the text runs on there without a blank.
std::string_view cell_text(std::string_view text, const ScreenPlace& place, std::size_t c) {
  // Screen columns count from 1 and string positions from 0. With cells at columns 1, 20 and 40, a
  // letter at position 18 makes the first cell run on to column 40 and the second come back empty.
  const auto start = static_cast<std::size_t>(place.cell_columns[c] - 1);
  if (c > 0 && text[start - 1] != ' ') return {};
  std::size_t end = text.size();
  for (std::size_t n = c + 1; n < place.cell_columns.size() && place.cell_columns[n] > 0; ++n) {
    const auto next = static_cast<std::size_t>(place.cell_columns[n] - 1);
    if (text[next - 1] == ' ') {
      end = next;
      break;
    }
  }
  return text.substr(start, end - start);
}

// The labels are copied before any is changed, so the counts compare the names as drawn: three
// cells TONE become TONE (1), TONE (2) and TONE (3), while a label shown once stays as it is.
void number_repeated_labels(std::vector<SheetSetting>& settings) {
  std::vector<std::string> labels;
  for (const auto& s : settings) labels.push_back(s.label);
  for (std::size_t i = 0; i < settings.size(); ++i) {
    if (std::count(labels.begin(), labels.end(), labels[i]) < 2) continue;
    const auto before = std::count(labels.begin(), labels.begin() + static_cast<std::ptrdiff_t>(i), labels[i]);
    settings[i].label += " (" + std::to_string(before + 1) + ")";
  }
}

std::vector<SheetSetting> cell_settings(const DrawnScreen& drawn) {
  std::vector<SheetSetting> settings;
  const ScreenPlace& place = drawn.place;
  // A column of 0 ends the list. Cells are read down one column before the next, which is the
  // order the numbers of repeated labels follow.
  for (std::size_t c = 0; c < place.cell_columns.size() && place.cell_columns[c] > 0; ++c) {
    for (int row = place.first_row; row <= place.last_row; ++row) {
      const std::string_view cell = cell_text(drawn.row(row), place, c);
      const auto colon = cell.find(':');
      if (colon == std::string_view::npos) continue;  // a heading, a drawing or a note
      settings.push_back(
          {cp437_to_utf8(trimmed(cell.substr(0, colon))), cp437_to_utf8(single_blanks(cell.substr(colon + 1)))});
    }
  }
  number_repeated_labels(settings);
  return settings;
}

// The channel page shows a tone or code after its place in the table ("13 100.0").
void without_table_places(std::vector<SheetSetting>& settings) {
  for (SheetSetting& setting : settings) {
    if (!setting.label.ends_with("CTCSS TONE (Hz)") && !setting.label.ends_with("DCS CODE")) continue;
    const auto blank = setting.value.find(' ');
    // Cuts through the first blank, so "13 100.0" becomes "100.0"; a value of one word, which has
    // no place before it, is kept.
    if (blank != std::string::npos) setting.value.erase(0, blank + 1);
  }
}

std::vector<SheetSetting> header_settings(const ProgramData& data) {
  constexpr std::array<std::string_view, 8> kLabels = {"NAME",      "ADDRESS 1", "ADDRESS 2", "TELEPHONE",
                                                       "COMMENT 1", "COMMENT 2", "COMMENT 3", "COMMENT 4"};
  std::vector<SheetSetting> settings;
  const auto texts = header_texts(data.file_info);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // A NUL is drawn as a blank.
    std::string text(texts[i]->begin(), texts[i]->end());
    std::replace(text.begin(), text.end(), '\0', ' ');
    settings.push_back({std::string(kLabels[i]), cp437_to_utf8(single_blanks(text))});
  }
  return settings;
}

}  // namespace

std::vector<SheetSection> screen_settings(const ProgramData& data, const RomText* file_date, std::string_view only) {
  std::vector<SheetSection> sections;
  draw_program_screens(data, file_date, only, [&](const DrawnScreen& drawn) {
    if (drawn.title == "GROUP INFORMATION") return;
    SheetSection section{drawn.title, {}, {}};
    if (drawn.title == "CUSTOMER HEADER") {
      section.settings = header_settings(data);
    } else {
      section.settings = cell_settings(drawn);
      if (drawn.title.starts_with("CHANNEL ")) without_table_places(section.settings);
    }
    sections.push_back(std::move(section));
  });
  return sections;
}

}  // namespace kv570::testing
