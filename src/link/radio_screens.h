#pragma once

#include "console/screen.h"
#include "data/program_data.h"
#include "link/protocol.h"

namespace kv570 {

// The connect-cable instructions at rows 13..17 and one answer on the entry
// line: 1 = Y, 2 = N, 3 = Esc, 0 = anything else (after INPUT ERROR).
int show_connect_instructions(Screen& screen);

// READ RADIO: reads the radio over `link` and, once the whole read has
// succeeded and the data is accepted, puts it into data.image and decodes it
// into `data`; a failed or declined read changes neither. Draws its own
// screen and shows its failures. 0 = read and decoded, 1 = abandoned at the
// connect instructions, -1 = failed or declined. The port is closed when it
// returns.
int run_read_radio(Screen& screen, ProgramData& data, RadioLink& link);

// PROGRAM RADIO: encodes `data` into data.image and writes it over `link`.
// Normal mode (initial_setup false, the main menu) checks the radio's model,
// step code and range first and writes the data type and two-tone multiplier
// bytes and the blocks after the initial area; initial setup mode writes all
// blocks unchecked. 0 = written and
// verified (or no channel group), 1 = abandoned at the connect instructions,
// -1 = failed. The port is closed when it returns.
int run_program_radio(Screen& screen, ProgramData& data, RadioLink& link, bool initial_setup);

}  // namespace kv570
