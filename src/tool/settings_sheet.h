#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/program_data.h"
#include "files/rom_format.h"
#include "tool/program_sheet.h"

namespace kv570 {

// The whole program as a text a technician can read, edit, compare and keep:
// "#" comment lines, then one setting a line, "SECTION: LABEL: VALUE", in the
// words and the order of the screens (the customer header first), and last
// the record fields the screens do not tell exactly: every field once.
std::string export_settings_sheet(const ProgramData& data, const RomText& file_date);

// A refused line: "SECTION: LABEL: "VALUE": MESSAGE".
struct SheetLineError {
  int line;
  std::string text;
};

// Sets what the lines of a sheet name, as a whole in the screens' order,
// through the rules of the pages, as a technician typing the same values
// would: same refusals, same knock-on changes. A typed value the page
// refuses for what it is, where the radio's memory holds it, is kept so and
// told in `notes`; the record fields are set as they are, after the screens'
// lines. A line whose value is what the program holds is
// accepted and changes nothing, so a sheet of the program itself changes
// nothing. A sheet may name only a few settings; a line of `diff` output
// sets the value after "->". A line for the channel after the last one adds
// it, where the channel page could; "MODIFY/DELETE SELECT: DELETE" deletes a
// channel as the page does. On any refused line nothing changes and `errors`
// tells every one.
bool apply_settings_sheet(ProgramData& data, std::string_view sheet, std::vector<SheetLineError>& errors);
// The same, telling in `notes` what a line erased beside what it names (a
// new FREQUENCY RANGE erases the channel group) and the values kept as a
// radio holds them.
bool apply_settings_sheet(ProgramData& data, std::string_view sheet, std::vector<SheetLineError>& errors,
                          std::vector<std::string>& notes);

// `diff A B` as a patch: the settings that differ between the two programs
// (with the customer headers where both dates are given), and told again
// beside them whatever the differences applied to A as a sheet would leave
// otherwise than B has it, so that they give B.
std::vector<SheetDifference> patch_between(const ProgramData& a, const RomText* a_date, const ProgramData& b,
                                           const RomText* b_date);

}  // namespace kv570
