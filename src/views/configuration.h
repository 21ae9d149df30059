#pragma once

#include "console/screen.h"
#include "data/program_data.h"

namespace kv570 {

// The channel and selcall menu counts of the program, or "NO GROUP AVAILABLE"
// without a channel group, in the current attribute on the current screen.
void draw_configuration_counts(Screen& screen, const ProgramData& data);
// The same, then waits for Esc, ignoring every other key.
void show_configuration_counts(Screen& screen, const ProgramData& data);

}  // namespace kv570
