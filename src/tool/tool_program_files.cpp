/*
 * Builds a blank program, reads a ROM file on top of one, and forms the names of backup files.
 */
#include "tool/tool_program_files.h"

#include <cstdio>

#include "codec/codec.h"
#include "data/defaults.h"
#include "files/named_files.h"

namespace kv570 {

ProgramData new_tool_program(const CalendarDate& today) {
  ProgramData data{};
  set_new_program_counts(data);
  make_initial_defaults(data, today);
  make_program_defaults(data);
  // The defaults stand in the fields only; the image stays erased until encode_image is called.
  data.image.bytes.fill(0xFF);
  for (RomText* text : header_texts(data.file_info)) text->fill(' ');
  return data;
}

bool read_program_file(const std::string& path, const CalendarDate& today, ProgramFile& program, std::string& failure) {
  std::string contents;
  if (!read_small_file(path, kRomFileMaxSize, contents, failure)) return false;
  // The caller's program is replaced before the contents are checked, so it must not be used after
  // a failure.
  program.data = new_tool_program(today);
  program.date.fill(' ');
  if (read_rom_file(contents, program.date, program.data.file_info, program.data.image) != ROM_READ_OK) {
    failure = path + ": not a readable .ROM program file";
    return false;
  }
  decode_image(program.data.image, program.data);
  return true;
}

std::string backup_file_name(unsigned long serial_number, const std::tm& moment, int attempt) {
  char name[64];
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 4 give 202405.
  std::snprintf(name, sizeof name, "KV570-%06lu-%04d%02d%02d-%02d%02d%02d", serial_number % 1000000,
                moment.tm_year + 1900, moment.tm_mon + 1, moment.tm_mday, moment.tm_hour, moment.tm_min, moment.tm_sec);
  std::string text = name;
  if (attempt > 1) text += "-" + std::to_string(attempt);
  return text + ".ROM";
}

}  // namespace kv570
