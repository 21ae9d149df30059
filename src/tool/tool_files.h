#pragma once

#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "data/date_source.h"
#include "data/program_data.h"
#include "files/rom_format.h"
#include "link/trace_port.h"

namespace kv570 {

// The files of the command-line tool: paths as the user gives them, opened
// directly (never through a shell). On failure `failure` names the file and
// the reason. Every file they create is for its owner alone (mode 0600), as
// it may hold customers' names and telephone numbers; a file replaced or
// added to keeps its mode.

// The whole of a regular file of at most `max_size` bytes.
bool read_small_file(const std::string& path, std::size_t max_size, std::string& contents, std::string& failure);

// Puts `contents` in the place of `path`: written to a new file beside it
// and renamed over it once complete, so a failure leaves the old file whole.
// A file the user may not write is not replaced.
bool replace_file(const std::string& path, std::string_view contents, std::string& failure);

// Creates `path` with `contents`; an existing file is never touched.
enum FileCreation { FILE_CREATED = 0, FILE_EXISTS = 1, FILE_NOT_CREATED = 2 };
FileCreation create_new_file(const std::string& path, std::string_view contents, std::string& failure);

// Adds the lines of `text` (ending in LF) at the end of `path`, creating it
// when missing; on Windows they end in CR LF, as text files there do.
bool append_to_file(const std::string& path, std::string_view text, std::string& failure);

// A new or emptied file for writing, such as a protocol trace: created
// owner-only; an existing file keeps its mode. Null on failure.
std::FILE* open_trace_file(const std::string& path, std::string& failure);

// Puts a trace of every character on `line` into `trace`, written to `file` a
// line each and flushed as each operation closes the line.
void start_file_trace(std::optional<TracePort>& trace, Port& line, Clock& clock, std::FILE* file);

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
