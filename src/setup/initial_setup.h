#pragma once

#include "console/screen.h"
#include "data/program_data.h"
#include "link/protocol.h"

namespace kv570 {

// INITIAL SETUP: the factory settings of the program, and READ or PROGRAM of
// the whole radio, initial area included. Returns to the main menu on Esc.
void run_initial_setup(Screen& screen, ProgramData& data, RadioLink& link);

}  // namespace kv570
