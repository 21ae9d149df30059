#pragma once

#include "console/screen.h"
#include "data/date_source.h"
#include "data/program_data.h"

namespace kv570 {

// Back to a new program: the new-program counts, then the initial-setup
// defaults (stamped with today) and the program defaults. The image is left
// as it is; it is rebuilt whenever a program is written or saved.
void reset_to_new_program(ProgramData& data, const CalendarDate& today);

// ERASE PROGRAM: shows the counters of the program about to go and replaces
// it with a new program after Y.
void erase_program(Screen& screen, ProgramData& data, const DateSource& dates);

}  // namespace kv570
