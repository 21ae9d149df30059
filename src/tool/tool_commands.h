#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/date_source.h"
#include "data/program_data.h"
#include "link/protocol.h"
#include "link/serial_ports.h"
#include "tool/chirp_csv.h"

namespace kv570 {

// Exit status of the command-line tool, ordered so that the worst of several
// radios is the greatest. The names are brought into the namespace as
// TOOL_DONE ...; they stay of their own type.
enum class [[nodiscard]] ToolExit : std::uint8_t {
  TOOL_DONE = 0,
  TOOL_DIFFERENT_OR_REFUSED = 1,  // the programs differ, or an input was refused
  TOOL_USAGE = 2,                 // the command line is wrong
  TOOL_RADIO_OR_FILE_FAILED = 3,  // the radio or a file failed
};
using enum ToolExit;
// The number the process ends with (and `write --json` tells).
constexpr int exit_status(ToolExit exit) { return static_cast<int>(exit); }

class GangDisplay;

// One radio's port when several are worked at once: its device, as the
// messages and lines name it, and its own line.
struct RadioPort {
  std::string device;
  RadioLink* link;
};

// What the commands work with: results go to `out`, errors, warnings,
// progress and prompts to `err`; fleet programming reads Enter or q from `in`.
struct ToolContext {
  std::FILE* out;
  std::FILE* in;
  std::FILE* err;
  bool progress_bar;  // draw a bar on `err` while a radio is read or written
  CalendarDate today;
  std::function<std::time_t()> now;
  RadioLink* radio;  // the line to the radio; commands that need none may leave it null
  std::function<bool()> trace_incomplete = {};  // whether a protocol trace has lost lines
  // More than one: read and write work one radio on each port at the same
  // time, each on its own line and thread, in place of `radio`.
  std::vector<RadioPort> ports = {};
  // Set by the commands on each port's own context while several are worked.
  std::string port_name = {};
  std::size_t port_index = 0;
  GangDisplay* display = nullptr;
};

// The word that names the connected radio in place of a file.
inline constexpr const char* kRadioWord = "radio";

ToolExit run_show(ToolContext& context, const std::string& path, bool json);
// `json`: the differences as one JSON document in place of the lines.
ToolExit run_diff(ToolContext& context, const std::string& first, const std::string& second, bool json = false);

struct ReadOptions {
  std::string path;
  std::string name;
  std::vector<std::string> comments;
  bool force = false;  // take data that is not this radio's
  bool json = false;   // the file written, the serial number and the time taken as JSON
  // Each radio saved here as KV570-SERIAL-DATE-TIME.ROM in place of `path`
  // (as several radios at once are saved).
  std::string output_folder;
};
ToolExit run_read(ToolContext& context, const ReadOptions& options);

struct WriteOptions {
  std::string path;
  bool backup = true;
  std::string backup_folder;  // where backups go; empty: the current folder
  bool initial = false;       // all 128 blocks, unchecked, as INITIAL SETUP writes
  bool repeat = false;        // one radio after another
  std::optional<std::string> id_from;
  int id_menu = 1;
  std::string log_path;  // fleet job log; empty: a time-stamped one
  bool force = false;    // write a file that is not this radio's data, or to a radio that holds none
  bool all_blocks = false;  // every block, not only those that differ from the backup
  bool json = false;        // one JSON line per radio in place of the outcome line
};
ToolExit run_write(ToolContext& context, const WriteOptions& options);

// The whole program as a settings sheet; a sheet set on a program, saved as SAVE saves
// (to `out_path` when given, else over the program's file), holding the file's
// lock from reading to replacing. `even_read_only`: the user named a
// write-protected file with --force.
ToolExit run_export(ToolContext& context, const std::string& path);
ToolExit run_apply(ToolContext& context, const std::string& sheet_path, const std::string& rom_path,
                   const std::string& out_path, bool even_read_only = false);

// The new program kv570 starts with (the defaults with today's date stamp, an
// erased image, a blank customer header), in the FREQUENCY RANGE `range` as
// INITIAL SETUP sets it, saved as SAVE saves. A file of that name is left as
// it is unless `replace`, which takes its lock and replaces it, also when it
// is write-protected.
ToolExit run_new(ToolContext& context, const std::string& path, FrequencyRange range, bool replace = false);
// The FREQUENCY RANGE a word names: UHF or VHF, in any case.
std::optional<FrequencyRange> frequency_range_named(std::string_view word);

// The serial ports present, each marked with the choices that use it
// ("[--port 1]"), then the device COM1 and COM2 select and why.
ToolExit run_ports(ToolContext& context, const std::vector<SerialPortEntry>& ports, const ComPortChoice (&com)[2]);

// The channel table's own CSV, or CHIRP's generic CSV; on import, kAny
// knows CHIRP's by its headings.
enum class ChannelFormat { kAny, kTable, kChirp };
struct ChannelImportOptions {
  ChannelFormat format = ChannelFormat::kAny;
  std::optional<LocationRange> rows;  // CHIRP: the Locations taken
  bool sparse = false;                // the table: channel numbers may skip
};

// `separator`: the character between values (",", or ";" with decimal commas).
ToolExit run_channels_export(ToolContext& context, const std::string& path, char separator = ',',
                             ChannelFormat format = ChannelFormat::kTable);
// Replaces the channels of a program file as run_apply replaces its settings.
ToolExit run_channels_import(ToolContext& context, const std::string& rom_path, const std::string& csv_path,
                             bool even_read_only = false, const ChannelImportOptions& options = {});

// A program from a .ROM file, or read from the radio as READ RADIO reads it
// for the word "radio"; failures are reported.
struct ProgramFile;
ToolExit load_program_source(ToolContext& context, const std::string& source, ProgramFile& program);

}  // namespace kv570
