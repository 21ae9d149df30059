#pragma once

#include "console/screen.h"
#include "data/program_data.h"
#include "files/file_system.h"
#include "files/rom_format.h"

namespace kv570 {

// LOAD PROGRAM FROM DISK: lists the ".ROM" files, lets the user pick one (or
// type a name, or take NONAME), reads it into the image, asks before taking
// data that is not this radio's, decodes it and shows its customer header.
// Stays open for further loads until Esc.
void run_load_screen(Screen& screen, ProgramData& data, FileSystem& files);

// The customer header of a loaded file at rows 3 to 11: the date line and
// the eight texts, each under its label.
void show_file_header(Screen& screen, const RomText& date, const FileInfo& info);

}  // namespace kv570
