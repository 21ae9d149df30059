#pragma once

#include "app/options.h"
#include "console/console.h"
#include "data/date_source.h"
#include "data/program_data.h"
#include "files/file_system.h"
#include "link/clock.h"
#include "link/port.h"
#include "link/protocol.h"

namespace kv570 {

// The platforms the program runs on; main() wires the real ones.
struct Platform {
  Console& console;
  const DateSource& dates;
  FileSystem& files;
  Port& radio_port;  // the COM port the option word selected
  Clock& clock;
  RetryReport radio_retries;  // hears of every failed attempt on the line (the protocol trace); may be empty
};

// The start-up after the option word (attributes, main screen, erased image,
// new-program defaults), then the main menu. Returns when the user has quit.
void run_program(Platform& platform, ProgramData& data, const Options& options);

}  // namespace kv570
