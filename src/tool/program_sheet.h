#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/program_data.h"
#include "files/rom_format.h"

namespace kv570 {

// One setting as a screen shows it: the label before the colon and the value
// after it, blanks trimmed and runs of blanks inside the value made one.
struct SheetSetting {
  std::string label;
  std::string value;
};

// A part of the program as the screens show it, in UTF-8. `lines` are the
// screen's rows as drawn, for reading; `settings` are what two
// programs are compared by. The channel table has lines only, the single
// channel pages settings only.
struct SheetSection {
  std::string title;
  std::vector<std::string> lines;
  std::vector<SheetSetting> settings;
};

// Where a drawn screen holds its settings: the rows, the column from which
// the rows are read, and the columns where a cell ("LABEL : value") starts.
struct ScreenPlace {
  int first_row;
  int last_row;
  int line_column;
  std::array<int, 2> cell_columns;
};

// A screen of the program drawn in memory: the title of the part it shows,
// its 25 rows of 80 CP437 cells, each with a line feed, and where it holds
// its settings.
struct DrawnScreen {
  std::string title;
  std::string_view text;
  ScreenPlace place;
  std::string_view row(int number) const;  // 1..25
};

// Draws the screens of the program one after another, as `show` prints them:
// the customer header (with `file_date`), INITIAL SETUP, the editor pages
// (page 3/7 once per selcall menu, page 5/7 once per channel, then the GROUP
// INFORMATION table), each told while it is on the screen; only those of
// the section `only` when it is not empty.
void draw_program_screens(const ProgramData& data, const RomText* file_date, std::string_view only,
                          const std::function<void(const DrawnScreen&)>& tell);

// The whole program as its screens show it: the customer header (with
// `file_date`, for a program from a file), INITIAL SETUP, the editor pages
// (page 3/7 once per selcall menu, page 5/7 once per channel), the GROUP
// INFORMATION table, and last the record fields the screens do not tell,
// under their record names. The settings come from the settings catalogue;
// only the lines are drawn.
std::vector<SheetSection> program_sheet(const ProgramData& data, const RomText* file_date);

// The sections of program_sheet that have settings, without their lines
// (no screen is drawn): what compare_sheets compares; and those of the one
// screen that shows the section `title`.
std::vector<SheetSection> program_settings(const ProgramData& data, const RomText* file_date);
std::vector<SheetSection> program_settings_part(const ProgramData& data, const RomText* file_date,
                                                std::string_view title);

// The sections of the one screen that shows the section `title` (all the
// channels of page 5/7, say), with lines, drawing only that screen.
std::vector<SheetSection> program_sheet_part(const ProgramData& data, const RomText* file_date,
                                             std::string_view title);

// The screens a program sheet without the customer header is drawn from, one
// title each for program_sheet_part, in the sheet's order.
std::vector<std::string_view> program_sheet_screens();

// The sections that have lines, as text: a title line per section,
// its rows without trailing blanks, a blank line between sections.
std::string sheet_text(const std::vector<SheetSection>& sheet);

// A setting that differs between two sheets; a value is empty when the
// setting is not shown at all on that side (the section or the row is absent).
struct SheetDifference {
  std::string section;
  std::string label;
  std::string before;
  std::string after;
  bool before_shown;
  bool after_shown;
};
// As a patch, the differences also say what `before` must lose to become
// `after` as a sheet applied: a used channel freed is told as
// "MODIFY/DELETE SELECT: MODIFY -> DELETE", and after a new FREQUENCY RANGE,
// which erases the channel group, the channels, scan and side key rows are
// told in full.
enum class SheetComparison { kSettings, kPatch };
std::vector<SheetDifference> compare_sheets(const std::vector<SheetSection>& before,
                                            const std::vector<SheetSection>& after,
                                            SheetComparison comparison = SheetComparison::kSettings);

// "SECTION: LABEL: BEFORE -> AFTER", with "(not shown)" for a missing side
// and "(blank)" for an empty value.
std::string difference_text(const SheetDifference& difference);

}  // namespace kv570
