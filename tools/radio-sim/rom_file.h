#pragma once

#include <array>
#include <string>

#include "data/program_data.h"

namespace kv570::sim {

// The eight customer header lines of a ".ROM" program file, 30 characters each.
using RomHeader = std::array<std::string, 8>;

// Reads a ".ROM" file: nine header lines of 30 characters, then up to 128
// data lines of 16 comma-separated hex pairs. False with `error` set when
// the file cannot be read or a line is short.
bool read_rom_file(const std::string& path, EepromImage& image, RomHeader& header, std::string& error);

// Writes a ".ROM" file with CR LF line ends, dated today.
bool write_rom_file(const std::string& path, const EepromImage& image, const RomHeader& header, std::string& error);

}  // namespace kv570::sim
