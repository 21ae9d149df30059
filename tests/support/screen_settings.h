#pragma once

#include <string_view>
#include <vector>

#include "data/program_data.h"
#include "files/rom_format.h"
#include "tool/program_sheet.h"

namespace kv570::testing {

// The settings of a program read off its drawn screens, cell by cell, as a
// technician reads them: "LABEL : value" cells, blanks trimmed and runs of
// blanks in a value made one, a label a screen shows more than once
// numbered in order, a channel's tone or code without its place in the
// table; the customer header's texts as SAVE keeps them. What the settings
// catalogue says of a program is checked against this.
std::vector<SheetSection> screen_settings(const ProgramData& data, const RomText* file_date, std::string_view only);

}  // namespace kv570::testing
