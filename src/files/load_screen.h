#pragma once

#include "console/screen.h"
#include "data/program_data.h"
#include "files/file_system.h"

namespace kv570 {

// LOAD PROGRAM FROM DISK: lists the ".ROM" files, lets the user pick one (or
// type a name, or take NONAME), reads it into the image, asks before taking
// data that is not this radio's, decodes it and shows its customer header.
// Stays open for further loads until Esc.
void run_load_screen(Screen& screen, ProgramData& data, FileSystem& files);

}  // namespace kv570
