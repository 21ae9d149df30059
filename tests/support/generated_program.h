#pragma once

#include <random>

#include "data/program_data.h"

namespace kv570::testing {

// As a file gives a program back: encoded into its image and decoded again.
ProgramData through_the_image(ProgramData data);

// A program as a technician may make it on the header, channel, scan and
// side key pages: every change through the rules the pages keep.
ProgramData generated_program(std::mt19937& random);

// A generated program whose channels hold tones as a file may hold them and
// the pages never store them: tone types without a tone index, indexes
// beyond the tone tables.
ProgramData loaded_channels_program(std::mt19937& random);

}  // namespace kv570::testing
