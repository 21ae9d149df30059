#pragma once

#include "app/options.h"
#include "console/console.h"
#include "data/date_source.h"
#include "data/program_data.h"
#include "files/file_system.h"

namespace kv570 {

// The platforms the program runs on; main() wires the real ones.
struct Platform {
  Console& console;
  const DateSource& dates;
  FileSystem& files;
};

// The start-up after the option word (attributes, main screen, erased image,
// new-program defaults), then the main menu. Returns when the user has quit.
void run_program(Platform& platform, ProgramData& data, const Options& options);

}  // namespace kv570
