#pragma once

#include <random>

#include "data/program_data.h"

namespace kv570::testing {

// As a file gives a program back: encoded into its image and decoded again.
ProgramData through_the_image(ProgramData data);

// A program as a technician may make it on the header, channel, scan and
// side key pages: every change through the rules the pages keep.
ProgramData generated_program(std::mt19937& random);

// A program with one to seven selcall menus, every setting of each varied
// through the rules the selcall page keeps (codes of both forms, every tone
// standard, switches, lengths, delays and the lead tone), and at times one
// menu deleted again.
ProgramData generated_selcall_program(std::mt19937& random);
// A generated program with, besides, the INITIAL SETUP settings that
// generated_program leaves as new varied, and SCRAMBLER on a PRESS AND HOLD
// press where the side key rules take it.
ProgramData generated_setup_program(std::mt19937& random);

}  // namespace kv570::testing
