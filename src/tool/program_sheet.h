#pragma once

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

// The whole program drawn by the program's own screens: the customer header
// (with `file_date`, for a program from a file), INITIAL SETUP, the editor
// pages (page 3/7 once per selcall menu, page 5/7 once per channel), the
// GROUP INFORMATION table, and last the record fields no screen shows,
// under their record names.
std::vector<SheetSection> program_sheet(const ProgramData& data, const RomText* file_date);

// The sections of program_sheet that have settings, without their lines:
// what compare_sheets compares, for less than the whole sheet costs; and
// those of the one screen that shows the section `title`.
std::vector<SheetSection> program_settings(const ProgramData& data, const RomText* file_date);
std::vector<SheetSection> program_settings_part(const ProgramData& data, const RomText* file_date,
                                                std::string_view title);

// The sections of the one screen that shows the section `title` (all the
// channels of page 5/7, say), drawing only that screen.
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
