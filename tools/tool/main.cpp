// kv570-tool: the command-line companion of kv570 for dealers and fleets.
// This file reads the command line; the commands themselves live in the
// library (tool/tool_commands.h).

#include <CLI/CLI.hpp>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/file_system.h"
#include "files/interruption.h"
#include "help_formatter.h"
#include "link/clock.h"
#include "link/serial_ports.h"
#include "link/trace_file.h"
#include "link/trace_port.h"
#include "platform/platform.h"
#include "tool/customer_library.h"
#include "tool/tool_commands.h"

namespace {

// Builds the command line with CLI11, checks it, connects it to radios and hands the chosen
// command to one library function. run_tool declares the options first, binding them to local
// variables that the parse fills. A scan for an unknown command word runs before the parse, and
// the checks that span several options come after it. Then one clock, port and link is built per
// radio device, with the first port wrapped when a trace is asked for, and all of it is gathered
// in a ToolContext. The dispatch at the end depends on exactly one command having been parsed.
constexpr std::size_t kHeaderTextLength = 30;
// Checked after the parse rather than by the option itself. The refusal message and the help of
// --comment spell the number out, so they change together with this constant.
constexpr std::size_t kCommentLines = 4;

// A customer header text: at most 30 printable ASCII characters.
const CLI::Validator kHeaderText(
    [](std::string& text) {
      // A text of exactly 30 characters passes and one of 31 is refused. An empty text passes too,
      // since the loop below then has nothing to refuse. The message repeats the limit in words
      // and has to follow kHeaderTextLength.
      if (text.size() > kHeaderTextLength) return std::string("at most 30 characters");
      for (char c : text) {
        // Bytes above 0x7F are refused whether char is signed or not: as signed values they are
        // negative and fall below 0x20, as unsigned values they lie above 0x7E. A UTF-8 umlaut is
        // therefore refused at its first byte.
        if (c < 0x20 || c > 0x7E) return std::string("printable ASCII characters only");
      }
      // For a CLI11 validator an empty string means the value is accepted; a non-empty one is the
      // reason shown to the user.
      return std::string();
    },
    "TEXT");

// The first unit identity: up to 8 decimal digits.
const CLI::Validator kIdentityDigits(
    [](std::string& text) {
      // The test for an empty text is needed by itself, because find_first_not_of finds nothing in
      // an empty string and would let it through. Leading zeros are accepted and kept, as the
      // value stays text: 00000123 passes, 123456789 is too long.
      if (text.empty() || text.size() > 8 || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::string("1 to 8 decimal digits");
      }
      return std::string();
    },
    "DIGITS");

// A path the system can hold a file at: on Windows not a device name such as
// AUX, nor a character Windows forbids, so nothing reaches a device or the radio.
const CLI::Validator kFilePath(
    [](std::string& path) {
      // The library's reason is passed on with a prefix. An empty problem has to stay an empty
      // string, since the prefix alone would already count as a refusal.
      const std::string problem = kv570::file_path_problem(path);
      return problem.empty() ? std::string() : "invalid file name: " + problem;
    },
    "");

// A file or folder to write to: an empty name would name nothing (and
// `apply -o ""` the input itself).
const CLI::Validator kPath(
    [](std::string& text) { return text.empty() ? std::string("an empty path names no file") : std::string(); },
    "PATH");

// The command line carried out; its outcome becomes the exit status only in main.
kv570::ToolExit run_tool(int argc, char** argv) {
  CLI::App app{
      "kv570-tool: the KV570 ZRT programs of kv570, without the screens: show, compare, read, write,\n"
      "fleet programming and channel tables. Exit status: 0 done, 1 the programs differ or an input\n"
      "was refused, 2 a usage error, 3 a radio or file failure.",
      "kv570-tool"};
  app.formatter(std::make_shared<kv570::ToolHelpFormatter>());  // before the commands, which take it over
  // Exactly one command must be given. The dispatch at the end relies on this, because its last
  // branch runs without a test of its own.
  app.require_subcommand(1);
  // An option a command does not know is offered to the tool itself, so the tool's options are
  // also accepted after the command's name. Commands created later inherit the setting, which is
  // why it comes before them.
  app.fallthrough();
  app.set_version_flag("--version", "kv570-tool " KV570_VERSION, "the name and version of the program");

  // These three are bound by reference to the options of the tool and of each command that gets
  // them through add_line_options. They must outlive app.parse, and an option that is not given
  // leaves its variable as it is.
  std::vector<int> port_numbers;
  std::vector<std::string> devices;
  std::string trace_path;
  // The radio's line, on the tool and again on each command that uses it, so each command's help shows it.
  const auto add_line_options = [&](CLI::App* command) {
    // Each --port takes exactly one value and repeated ones are collected. Without expected(1) and
    // allow_extra_args(false) a vector option would go on taking words, and in "read --port 1 OUT"
    // the file name would be read as a second port.
    CLI::Option* port_option =
        command
            ->add_option("--port", port_numbers,
                         "serial port COM1 or COM2, as kv570's option word (KV570_COM1 / KV570_COM2 name the\n"
                         "devices; default 1); read and write take it twice, for a radio on each")
            ->check(CLI::IsMember({1, 2}))
            ->expected(1)
            ->allow_extra_args(false)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    // Takes one value at a time for the same reason as --port. The exclusion refers to the --port
    // option created just above on the same command, so that one has to exist first.
    command
        ->add_option("--device", devices,
                     "the serial device of the radio, in place of --port; read and write take it again for each\n"
                     "further radio, all worked at the same time")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->type_name("PATH")
        ->excludes(port_option);
    // kPath refuses an empty name at the parse, so an empty trace_path later on can only mean that
    // no trace was asked for.
    command->add_option("--trace", trace_path,
                        "write every character sent and received, with times and retries, to FILE (owner-only)")
        ->type_name("FILE")
        ->check(kPath)
        ->check(kFilePath);
  };
  add_line_options(&app);

  std::string show_path;
  bool json = false;
  CLI::App* show = app.add_subcommand("show", "the whole program of a .ROM file, as the screens show it");
  show->add_option("FILE", show_path, "the .ROM file")->required()->check(kFilePath);
  show->add_flag("--json", json, "the program record as JSON, under the record's field names");

  std::string first;
  std::string second;
  bool diff_json = false;
  CLI::App* diff = app.add_subcommand(
      "diff",
      "the settings that differ between two programs, then as # lines the image bytes that differ where no setting\n"
      "shows it (exit status 0 only for identical images, 1 when anything differs)");
  diff->add_option("A", first, "a .ROM file, or the word radio for the connected radio")->required()->check(kFilePath);
  diff->add_option("B", second, "a .ROM file, or the word radio for the connected radio")->required()->check(kFilePath);
  diff->add_flag("--json", diff_json, "the differences as JSON: identical, settings, bytes");
  add_line_options(diff);

  kv570::ReadOptions read_options;
  CLI::App* read = app.add_subcommand("read", "read the connected radio into a .ROM file, as READ RADIO reads it");
  // Not marked as required, because --output-dir can stand in for it. That one of the two is
  // present is checked after the parse.
  CLI::Option* read_out =
      read->add_option("OUT", read_options.path, "the .ROM file to write (replaced when it exists)")
          ->check(kPath)
          ->check(kFilePath);
  read->add_option("--output-dir", read_options.output_folder,
                   "save each radio as KV570-SERIAL-DATE-TIME.ROM in this folder, in place of OUT (as several\n"
                   "radios at once are saved)")
      ->check(kFilePath)
      ->check(CLI::ExistingDirectory)
      ->excludes(read_out);
  read->add_option("--name", read_options.name, "NAME of the customer header")->check(kHeaderText);
  // One value per --comment, so that OUT after a comment is not taken as another comment line. The
  // parser collects as many as are given; the limit of four is applied after the parse.
  read->add_option("--comment", read_options.comments, "a COMMENT line of the customer header (up to 4 times)")
      ->check(kHeaderText)
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  read->add_flag("--force", read_options.force,
                 "take data that is not KV570 data; replace OUT although write-protected");
  read->add_flag("--json", read_options.json, "print the file written, the serial number and the time taken as JSON");
  add_line_options(read);

  kv570::WriteOptions write_options;
  bool no_backup = false;
  CLI::App* write = app.add_subcommand(
      "write",
      "program the connected radio from a .ROM file, as PROGRAM RADIO does, after a backup of the radio.\n"
      "The backup's reading is compared with the file: only the blocks that differ (and bytes 62 and 59 when\n"
      "they differ) are written, each read back; the model check uses the same reading");
  write->add_option("IN", write_options.path, "the .ROM file to write")->required()->check(kFilePath);
  write->add_flag("--no-backup", no_backup,
                  "do not save the radio's program to KV570-SERIAL-DATE-TIME.ROM first; nothing being known of the\n"
                  "radio, every block is written");
  write->add_option("--backup-dir", write_options.backup_folder, "the folder for backups (default: the current folder)")
      ->check(kPath)
      ->check(kFilePath)
      ->check(CLI::ExistingDirectory);
  write->add_flag("--initial", write_options.initial,
                  "write unchecked, as INITIAL SETUP does: of all 128 blocks those that differ from the radio");
  write->add_flag("--repeat", write_options.repeat,
                  "fleet mode: one radio after another, Enter for the next, q to stop");
  // The option is kept in a variable because --id-menu names it as a precondition.
  CLI::Option* id_from = write
                             ->add_option("--id-from", write_options.id_from,
                                          "give radio n the TX ID NUMBER N + n - 1 (selcall form, digits kept)")
                             ->check(kIdentityDigits);
  // Giving --id-menu without --id-from is a usage error. The default is whatever WriteOptions
  // starts with, as nothing is assigned here.
  write->add_option("--id-menu", write_options.id_menu, "the selcall menu whose TX ID NUMBER --id-from sets")
      ->check(CLI::Range(1, 7))
      ->needs(id_from)
      ->capture_default_str();
  write->add_option("--log", write_options.log_path, "the job log of fleet mode (default KV570-JOB-DATE-TIME.LOG)")
      ->check(kPath)
      ->check(kFilePath);
  write->add_flag("--force", write_options.force,
                  "write a file that is not KV570 data, or to a radio that reads as such or as all zeros");
  write->add_flag("--all-blocks", write_options.all_blocks,
                  "write blocks 4 to 127 and bytes 62 and 59 (all 128 blocks with --initial) whatever the radio holds");
  write->add_flag("--json", write_options.json,
                  "one JSON line per radio: serial, id, result, backup, bytes and blocks written, seconds");
  add_line_options(write);

  CLI::App* ports = app.add_subcommand("ports", "the serial ports present and what COM1 and COM2 select");

  // Shared by export and import. Only one of the two can be parsed, since channels requires
  // exactly one subcommand, so they cannot overwrite each other's value.
  std::string channels_rom;
  std::string channels_csv;
  CLI::App* channels = app.add_subcommand("channels", "the channel table of a .ROM file as CSV");
  channels->require_subcommand(1);
  CLI::App* export_channels =
      channels->add_subcommand("export", "write the channels of FILE as CSV to standard output");
  export_channels->add_option("FILE", channels_rom, "the .ROM file")->required()->check(kFilePath);
  std::string channels_separator = ",";
  std::string export_format = "table";
  export_channels
      ->add_option("--format", export_format, "table (default): the channel table; chirp: CHIRP's generic CSV")
      ->check(CLI::IsMember({"table", "chirp"}))
      ->type_name("FORMAT");
  export_channels
      ->add_option("--separator", channels_separator,
                   "the character between values, of the table or the CHIRP plan: , (default), ; for the\n"
                   "spreadsheets of decimal-comma locales (numbers then take a decimal comma), or tab")
      ->check(CLI::Validator(
          [](std::string& text) {
            // The word tab is kept as it is here and becomes the tab character only when the
            // export is called. The other two accepted values are single characters already.
            return text == "," || text == ";" || text == "tab" ? std::string() : std::string("one of , ; tab");
          },
          ""))
      ->type_name("SEP");
  CLI::App* import_channels = channels->add_subcommand(
      "import", "replace the channels of FILE from CSV; any invalid row leaves FILE unchanged");
  import_channels->add_option("FILE", channels_rom, "the .ROM file")->required()->check(kFilePath);
  import_channels->add_option("CSV", channels_csv, "the channel table")->required()->check(kFilePath);
  bool import_force = false;
  import_channels->add_flag("--force", import_force, "replace FILE although it is write-protected");
  // The word any is a marker for "not given": the membership check below applies to values from
  // the command line and not to this default, so a user cannot type it.
  std::string import_format = "any";
  import_channels
      ->add_option("--format", import_format,
                   "table: the channel table; chirp: CHIRP's generic CSV; by default known by the headings")
      ->check(CLI::IsMember({"table", "chirp"}))
      ->type_name("FORMAT");
  std::string import_rows;
  import_channels
      ->add_option("--rows", import_rows,
                   "CHIRP: take only the rows of Locations FIRST to LAST (at most 16 channels), or of\n"
                   "Location N alone")
      ->check(CLI::Validator(
          [](std::string& text) {
            // Only tests whether the range can be parsed. The text itself is stored and parsed
            // once more when the import options are filled.
            return kv570::parse_location_range(text) ? std::string() : std::string("FIRST-LAST, like 1-16, or N");
          },
          ""))
      ->type_name("FIRST-LAST");
  bool import_sparse = false;
  import_channels->add_flag("--sparse", import_sparse,
                            "the table's CHANNEL numbers may skip; a channel without a row is deleted");

  std::string new_path;
  std::string new_band = "UHF";
  bool new_force = false;
  CLI::App* new_command = app.add_subcommand(
      "new",
      "a .ROM file of the new program kv570 starts with: the defaults with today's date, no frequencies, a blank\n"
      "customer header");
  new_command->add_option("FILE", new_path, "the .ROM file to write")->required()->check(kPath)->check(kFilePath);
  new_command
      ->add_option("--band", new_band,
                   "UHF (default) or VHF, in any case: the FREQUENCY RANGE, with the band limits, RX DCS PHASE and\n"
                   "channel rasters INITIAL SETUP gives it")
      ->check(CLI::Validator(
          [](std::string& word) {
            // The dispatch dereferences the result of the same function without a test, relying on
            // this check. The default UHF does not pass through here, so it must remain a word
            // that frequency_range_named knows.
            return kv570::frequency_range_named(word) ? std::string() : "\"" + word + "\": not one of UHF, VHF";
          },
          ""))
      ->type_name("UHF|VHF");
  new_command->add_flag("--force", new_force, "replace FILE when it exists, also when it is write-protected");

  std::string export_path;
  CLI::App* export_sheet =
      app.add_subcommand("export", "the whole program of a .ROM file as a settings sheet, one setting a line");
  export_sheet->add_option("FILE", export_path, "the .ROM file")->required()->check(kFilePath);

  std::string sheet_path;
  std::string apply_rom;
  std::string apply_out;
  CLI::App* apply = app.add_subcommand(
      "apply", "set the settings a sheet (or diff output) names on a .ROM file; any refused line leaves it unchanged");
  apply->add_option("SHEET", sheet_path, "the settings sheet")->required()->check(kFilePath);
  apply->add_option("FILE", apply_rom, "the .ROM file")->required()->check(kFilePath);
  apply->add_option("-o,--output", apply_out, "save the result here instead of over FILE")->check(kPath)->check(kFilePath);
  bool apply_force = false;
  apply->add_flag("--force", apply_force, "replace FILE (or OUT) although it is write-protected");

  // The customer library: a folder of .ROM files.
  kv570::ListOptions list_options;
  CLI::App* list = app.add_subcommand(
      "list", "one line per .ROM file of a folder: name, customer, date, serial, lot, band, channels, selcall menus");
  list->add_option("DIR", list_options.folder, "the folder (default: the current folder)");
  list->add_flag("-r,--recursive", list_options.recursive, "the subfolders too");
  // The transformer replaces the word by its enum value before it is stored, and an unknown word
  // is refused by the parser. A new order needs an entry in the map and in the type name shown by
  // the help.
  list->add_option("--sort", list_options.sort, "the order of the lines")
      ->transform(CLI::CheckedTransformer(std::map<std::string, kv570::LibrarySort>{
          {"name", kv570::LibrarySort::NAME}, {"date", kv570::LibrarySort::DATE},
          {"serial", kv570::LibrarySort::SERIAL}}))
      ->type_name("name|date|serial");
  list->add_option("--grep", list_options.grep, "only programs whose header texts hold TEXT, in any case")
      ->type_name("TEXT");
  list->add_flag("--json", list_options.json, "one JSON object a line");
  list->add_flag("--strict", list_options.strict, "exit status 1 when a file is not a program");

  kv570::MatchOptions match_options;
  CLI::App* match = app.add_subcommand(
      "match",
      "the programs of a folder nearest the connected radio (read once, as READ RADIO reads it) or a file, by the\n"
      "settings that differ (exit status 0 when one is identical, 1 otherwise)");
  match->add_option("DIR", match_options.folder, "the folder (default: the current folder)");
  match->add_flag("-r,--recursive", match_options.recursive, "the subfolders too");
  match->add_option("--file", match_options.file, "match this .ROM file in place of the radio")->type_name("FILE");
  match->add_flag("--json", match_options.json, "the result as JSON");
  add_line_options(match);

  // The first word that is not an option or an option's value must be a command.
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    // The tool's own options whose value is a separate word. Another such option on the tool has
    // to be added here, or its value would be reported as an unknown command. The form --port=2 is
    // one word and is skipped by the dash test below.
    if (word == "--port" || word == "--device" || word == "--trace") {
      ++i;
      continue;
    }
    if (word.empty() || word[0] == '-') continue;
    // With a filter get_subcommands searches all commands defined, not just those parsed, so it
    // can be used before the parse.
    if (app.get_subcommands([&](CLI::App* command) { return command->get_name() == word; }).empty()) {
      std::fprintf(stderr,
                   "kv570-tool: unknown command %s (commands: show, diff, read, write, new, export, apply, ports, "
                   "channels, list, match)\nRun with --help for more information.\n",
                   word.c_str());
      return kv570::TOOL_USAGE;
    }
    // Only the first such word is judged; those after it may be file names and are left to the
    // parser.
    break;
  }

  // CLI11 reports what it refuses by exceptions; they end here.
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version requests arrive here as exceptions too; app.exit prints their text and
    // returns 0, which becomes TOOL_DONE. CLI11's various nonzero codes are all reduced to
    // TOOL_USAGE.
    return app.exit(e) == 0 ? kv570::TOOL_DONE : kv570::TOOL_USAGE;
  }
  if (read_options.comments.size() > kCommentLines) {
    std::fprintf(stderr, "--comment: at most 4 lines\nRun with --help for more information.\n");
    return kv570::TOOL_USAGE;
  }
  write_options.backup = !no_backup;
  const auto usage_error = [](const char* text) {
    std::fprintf(stderr, "%s\nRun with --help for more information.\n", text);
    return kv570::TOOL_USAGE;
  };
  // Dereferencing a command gives the CLI::App, which is true when it was parsed. The pointer
  // itself is not null for any command, so testing read without the star would always succeed.
  if (*read && read_options.path.empty() && read_options.output_folder.empty()) {
    return usage_error("read: OUT or --output-dir is required");
  }
  const bool uses_radio = *read || *write || (*diff && (first == "radio" || second == "radio"));
  // The devices of the radios, in the order named; several only for read and write.
  std::vector<std::string> radio_devices = devices;
  std::vector<kv570::ComPortChoice> com_ports;
  // A device given by name takes precedence, and the port numbers are then not looked at. With
  // neither given, port 1 is used, so radio_devices holds at least one entry from here on.
  if (devices.empty()) {
    for (const int port : port_numbers.empty() ? std::vector<int>{1} : port_numbers) {
      // Ports count from 1 on the command line and from 0 in choose_com_port, so --port 2 asks for
      // index 1.
      com_ports.push_back(kv570::choose_com_port(port - 1));
      radio_devices.push_back(com_ports.back().device);
    }
  }
  if (radio_devices.size() > 1) {
    if (!*read && !*write) return usage_error("only read and write take several ports");
    // The message states the number itself and has to follow kMaxGangPorts.
    if (radio_devices.size() > kv570::kMaxGangPorts) return usage_error("at most 16 ports at once");
    for (std::size_t i = 0; i < radio_devices.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        // Compares the devices after the port numbers were resolved, so --port 1 --port 2 is
        // refused as well when both select the same device.
        if (radio_devices[i] == radio_devices[j]) return usage_error("a port is named twice");
      }
    }
    // Only the first radio's port is ever wrapped in a trace port, so a trace of several radios
    // would lack all the others.
    if (!trace_path.empty()) return usage_error("--trace takes one port");
    // OUT is a single file name and cannot hold the programs of several radios.
    if (*read && read_options.output_folder.empty()) return usage_error("read of several radios needs --output-dir");
  }
  kv570::keep_running_past_file_size_limit();
  kv570::put_in_order_when_interrupted();

  if (uses_radio) {
    for (const kv570::ComPortChoice& com_port : com_ports) {
      if (!com_port.note.empty()) std::fprintf(stderr, "kv570-tool: %s\n", com_port.note.c_str());
    }
  }
  // Each radio has its own clock, port and line, worked on a thread of its own.
  struct RadioLine {
    // The order of the members matters: they are destroyed from last to first, so the link goes
    // before the port and the port before the clock it was made with.
    std::unique_ptr<kv570::Clock> clock;
    std::unique_ptr<kv570::Port> port;
    std::unique_ptr<kv570::RadioLink> link;
  };
  std::vector<RadioLine> lines;
  // Runs for each command, also for those that work on files only, because the context below takes
  // the link of the first line.
  for (const std::string& radio_device : radio_devices) {
    RadioLine line;
    line.clock = kv570::make_clock();
    line.port = kv570::make_serial_port(radio_device, *line.clock);
    lines.push_back(std::move(line));
  }
  // Valid because radio_devices has at least one entry. The references point to the objects behind
  // the unique_ptrs, which stay in place when a RadioLine is moved.
  kv570::Clock& clock = *lines.front().clock;
  kv570::Port& serial_port = *lines.front().port;
  kv570::TraceFile trace_file;
  // Stays empty without --trace. The link of the first line tests it to choose between the trace
  // port and the bare serial port.
  std::optional<kv570::TracePort> trace_port;
  if (!trace_path.empty()) {
    std::string failure;
    const auto tell = [](const std::string& text) { std::fprintf(stderr, "kv570-tool: %s\n", text.c_str()); };
    // A trace that cannot be opened ends the run before a command is started, so no radio is
    // worked without the trace that was asked for.
    if (!trace_file.open(trace_path, tell, failure)) {
      std::fprintf(stderr, "kv570-tool: %s\n", failure.c_str());
      return kv570::TOOL_RADIO_OR_FILE_FAILED;
    }
    trace_file.start(trace_port, serial_port, clock);
  }
  lines.front().link = std::make_unique<kv570::RadioLink>(kv570::RadioLink{
      trace_port ? static_cast<kv570::Port&>(*trace_port) : serial_port, clock, {},
      trace_port ? trace_port->retry_report() : kv570::RetryReport()});
  std::vector<kv570::RadioPort> radio_ports;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The first line already has its link, possibly through the trace port, and must keep it; the
    // others get a link straight to their own port.
    if (!lines[i].link) {
      lines[i].link = std::make_unique<kv570::RadioLink>(kv570::RadioLink{*lines[i].port, *lines[i].clock, {}, {}});
    }
    // Filled only when there are several radios. With a single one the list stays empty and the
    // command finds the radio through the context's own link.
    if (lines.size() > 1) radio_ports.push_back({radio_devices[i], lines[i].link.get()});
  }
  // Filled by position, so the order must match the fields of ToolContext. The date is fixed once
  // here, while the time is read at each call. The trace file is captured by reference and asked
  // only when the command calls the function, so the answer reflects what has been written by
  // then.
  kv570::ToolContext context{stdout,
                             stdin,
                             stderr,
                             kv570::is_terminal(stderr),
                             kv570::SystemDateSource().today(),
                             [] { return std::time(nullptr); },
                             lines.front().link.get(),
                             [&trace_file] { return trace_file.incomplete(); },
                             radio_ports};

  if (*show) return kv570::run_show(context, show_path, json);
  if (*diff) return kv570::run_diff(context, first, second, diff_json);
  if (*ports) {
    // Both ports are looked up afresh, whatever --port or --device says, as the listing is about
    // what COM1 and COM2 select.
    const kv570::ComPortChoice com[2] = {kv570::choose_com_port(0), kv570::choose_com_port(1)};
    return kv570::run_ports(context, kv570::list_serial_ports(), com);
  }
  if (*read) return kv570::run_read(context, read_options);
  if (*write) return kv570::run_write(context, write_options);
  // The band can be dereferenced because the validator of --band accepted the word, or it is the
  // default.
  if (*new_command) return kv570::run_new(context, new_path, *kv570::frequency_range_named(new_band), new_force);
  if (*export_sheet) return kv570::run_export(context, export_path);
  if (*apply) return kv570::run_apply(context, sheet_path, apply_rom, apply_out, apply_force);
  if (*export_channels) {
    // front() has a character to return: the separator is the default comma or a value the
    // validator let through.
    return kv570::run_channels_export(
        context, channels_rom, channels_separator == "tab" ? '\t' : channels_separator.front(),
        export_format == "chirp" ? kv570::ChannelFormat::kChirp : kv570::ChannelFormat::kTable);
  }
  if (*list) return kv570::run_list(context, list_options);
  if (*match) return kv570::run_match(context, match_options);
  // What remains is channels import, the one command without a test, since the tool and channels
  // each require exactly one subcommand. A new command has to return above this point, or it would
  // run as an import.
  kv570::ChannelImportOptions import_options;
  if (import_format != "any") {
    import_options.format = import_format == "chirp" ? kv570::ChannelFormat::kChirp : kv570::ChannelFormat::kTable;
  }
  import_options.sparse = import_sparse;
  // Parses the text the validator has already accepted. Without --rows the field keeps the value
  // ChannelImportOptions starts with.
  if (!import_rows.empty()) import_options.rows = kv570::parse_location_range(import_rows);
  return kv570::run_channels_import(context, channels_rom, channels_csv, import_force, import_options);
}

}  // namespace

// By the time exit_status is called run_tool has returned, so its links, ports and trace file are
// already destroyed.
int main(int argc, char** argv) { return kv570::exit_status(run_tool(argc, argv)); }
