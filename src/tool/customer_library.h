#pragma once

#include <string>
#include <vector>

#include "tool/tool_commands.h"
#include "tool/tool_program_files.h"

namespace kv570 {

// The dealer's library: a folder of customer programs as .ROM files.

// One .ROM file of the library, read and decoded once.
struct LibraryFile {
  std::string name;  // the path below the library's folder, with "/" between folders
  std::string path;  // the path the file was opened by
  ProgramFile program;
  std::string problem;  // why the file is not a program; empty for a program
};

// The .ROM files (extension in any case) of `folder`, and with `recursive` of
// its subfolders, that are regular files or links to one, sorted by name.
// False, with `failure` naming the folder and the reason, when the folder
// cannot be read.
bool read_library(const std::string& folder, bool recursive, const CalendarDate& today,
                  std::vector<LibraryFile>& files, std::string& failure);

enum class LibrarySort { NAME, DATE, SERIAL };

struct ListOptions {
  std::string folder = ".";
  bool recursive = false;
  LibrarySort sort = LibrarySort::NAME;
  std::string grep;     // keep the programs whose header texts hold this, in any case
  bool json = false;    // one JSON object a line
  bool strict = false;  // a file that is not a program makes the status 1
};
ToolExit run_list(ToolContext& context, const ListOptions& options);

struct MatchOptions {
  std::string folder = ".";
  bool recursive = false;
  std::string file;  // the program to match; empty: the connected radio
  bool json = false;
};
// Ranks the library's programs by the number of settings that differ from
// the radio's (or the file's) as diff tells them, the customer header, the
// serial number and the date stamp aside. Status 0 when one is identical.
ToolExit run_match(ToolContext& context, const MatchOptions& options);

}  // namespace kv570
