#pragma once

#include <string>
#include <vector>

#include "data/program_data.h"
#include "tool/settings_sheet.h"
#include "tool/sheet_lines.h"

// The lines of a sheet set on a copy of a program as a whole.
namespace kv570::sheet {

struct Outcome {
  ProgramData program;
  std::vector<SheetLineError> refused;  // empty when every line holds
  std::vector<std::string> notes;       // what the lines did beside what they name
};

// Sets every line of `sheet` on a copy of `data`: see settings_sheet.h.
Outcome apply_whole_sheet(const ProgramData& data, ReadSheet& sheet);

// What a file holds of a program once saved: encoded into its image and decoded again.
ProgramData saved(ProgramData data);

}  // namespace kv570::sheet
