#pragma once

#include "console/screen.h"
#include "data/program_data.h"
#include "link/protocol.h"

namespace kv570 {

// INITIAL SETUP: the factory settings of the program, and READ or PROGRAM of
// the whole radio, initial area included. Returns to the main menu on Esc.
void run_initial_setup(Screen& screen, ProgramData& data, RadioLink& link);

// The INITIAL SETUP screen with the record's values, as the screen opens.
void draw_initial_setup(Screen& screen, ProgramData& data);

}  // namespace kv570
