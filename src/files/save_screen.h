#pragma once

#include "console/screen.h"
#include "data/date_source.h"
#include "data/program_data.h"
#include "files/file_system.h"

namespace kv570 {

// SAVE PROGRAM TO DISK: edits the customer header (file name, name, address,
// telephone, comments) and, after Y on SAVE FILE, encodes the program and
// writes it as a ".ROM" file dated with today's date. Returns after a saved
// file or Esc; failures are shown and leave the user on the screen.
void run_save_screen(Screen& screen, ProgramData& data, FileSystem& files, const DateSource& dates);

}  // namespace kv570
