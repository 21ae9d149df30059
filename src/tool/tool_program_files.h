#pragma once

#include <ctime>
#include <string>

#include "data/date_source.h"
#include "data/program_data.h"
#include "files/rom_format.h"

namespace kv570 {

// A program as a file holds it: decoded, with the image as read and the date line.
struct ProgramFile {
  ProgramData data;
  RomText date;
};

// A new program with a blank customer header and an erased image, as at start-up.
ProgramData new_tool_program(const CalendarDate& today);

// Reads a ".ROM" file and decodes its image.
bool read_program_file(const std::string& path, const CalendarDate& today, ProgramFile& program, std::string& failure);

// The name of a backup of the radio with `serial_number` made at `moment`:
// "KV570-123456-20240506-142233.ROM", with "-2", "-3" ... before the
// extension when that name is taken.
std::string backup_file_name(unsigned long serial_number, const std::tm& moment, int attempt);

}  // namespace kv570
