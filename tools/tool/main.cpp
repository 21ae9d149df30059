// kv570-tool: the command-line companion of kv570 for dealers and fleets.
// This file reads the command line; the commands themselves live in the
// library (tool/tool_commands.h).

#include <CLI/CLI.hpp>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "files/file_system.h"
#include "link/clock.h"
#include "platform/platform.h"
#include "tool/tool_commands.h"

namespace {

constexpr std::size_t kHeaderTextLength = 30;
constexpr std::size_t kCommentLines = 4;

// A customer header text: at most 30 printable ASCII characters.
const CLI::Validator kHeaderText(
    [](std::string& text) {
      if (text.size() > kHeaderTextLength) return std::string("at most 30 characters");
      for (char c : text) {
        if (c < 0x20 || c > 0x7E) return std::string("printable ASCII characters only");
      }
      return std::string();
    },
    "TEXT");

// The first unit identity: up to 8 decimal digits.
const CLI::Validator kIdentityDigits(
    [](std::string& text) {
      if (text.empty() || text.size() > 8 || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::string("1 to 8 decimal digits");
      }
      return std::string();
    },
    "DIGITS");

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "kv570-tool: the KV570 ZRT programs of kv570, without the screens: show, compare, read, write,\n"
      "fleet programming and channel tables. Exit status: 0 done, 1 the programs differ or an input\n"
      "was refused, 2 a usage error, 3 a radio or file failure.",
      "kv570-tool"};
  app.require_subcommand(1);
  app.fallthrough();
  app.set_version_flag("--version", "kv570-tool " KV570_VERSION, "the name and version of the program");

  int port = 1;
  std::string device;
  CLI::Option* port_option =
      app.add_option("--port", port,
                     "serial port COM1 or COM2, as kv570's option word (KV570_COM1 / KV570_COM2 name the devices)")
          ->check(CLI::IsMember({1, 2}))
          ->capture_default_str();
  app.add_option("--device", device, "the serial device of the radio, in place of --port")->excludes(port_option);

  std::string show_path;
  bool json = false;
  CLI::App* show = app.add_subcommand("show", "the whole program of a .ROM file, as the screens show it");
  show->add_option("FILE", show_path, "the .ROM file")->required();
  show->add_flag("--json", json, "the program record as JSON, under the record's field names");

  std::string first;
  std::string second;
  CLI::App* diff =
      app.add_subcommand("diff", "the settings that differ between two programs (exit status 1 when any do)");
  diff->add_option("A", first, "a .ROM file, or the word radio for the connected radio")->required();
  diff->add_option("B", second, "a .ROM file, or the word radio for the connected radio")->required();

  kv570::ReadOptions read_options;
  CLI::App* read = app.add_subcommand("read", "read the connected radio into a .ROM file, as READ RADIO reads it");
  read->add_option("OUT", read_options.path, "the .ROM file to write (replaced when it exists)")->required();
  read->add_option("--name", read_options.name, "NAME of the customer header")->check(kHeaderText);
  read->add_option("--comment", read_options.comments, "a COMMENT line of the customer header (up to 4 times)")
      ->check(kHeaderText)
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  read->add_flag("--force", read_options.force, "take data that is not KV570 data");

  kv570::WriteOptions write_options;
  bool no_backup = false;
  CLI::App* write = app.add_subcommand(
      "write", "program the connected radio from a .ROM file, as PROGRAM RADIO does, after a backup of the radio");
  write->add_option("IN", write_options.path, "the .ROM file to write")->required();
  write->add_flag("--no-backup", no_backup, "do not save the radio's program to KV570-SERIAL-DATE-TIME.ROM first");
  write->add_option("--backup-dir", write_options.backup_folder, "the folder for backups (default: the current folder)")
      ->check(CLI::ExistingDirectory);
  write->add_flag("--initial", write_options.initial, "write all 128 blocks unchecked, as INITIAL SETUP does");
  write->add_flag("--repeat", write_options.repeat,
                  "fleet mode: one radio after another, Enter for the next, q to stop");
  CLI::Option* id_from = write
                             ->add_option("--id-from", write_options.id_from,
                                          "give radio n the TX ID NUMBER N + n - 1 (selcall form, digits kept)")
                             ->check(kIdentityDigits);
  write->add_option("--id-menu", write_options.id_menu, "the selcall menu whose TX ID NUMBER --id-from sets")
      ->check(CLI::Range(1, 7))
      ->needs(id_from)
      ->capture_default_str();
  write->add_option("--log", write_options.log_path, "the job log of fleet mode (default KV570-JOB-DATE-TIME.LOG)");
  write->add_flag("--force", write_options.force, "write a file that is not KV570 data");

  std::string channels_rom;
  std::string channels_csv;
  CLI::App* channels = app.add_subcommand("channels", "the channel table of a .ROM file as CSV");
  channels->require_subcommand(1);
  CLI::App* export_channels =
      channels->add_subcommand("export", "write the channels of FILE as CSV to standard output");
  export_channels->add_option("FILE", channels_rom, "the .ROM file")->required();
  CLI::App* import_channels = channels->add_subcommand(
      "import", "replace the channels of FILE from CSV; any invalid row leaves FILE unchanged");
  import_channels->add_option("FILE", channels_rom, "the .ROM file")->required();
  import_channels->add_option("CSV", channels_csv, "the channel table")->required();

  // CLI11 reports what it refuses by exceptions; they end here.
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? kv570::TOOL_DONE : kv570::TOOL_USAGE;
  }
  if (read_options.comments.size() > kCommentLines) {
    std::fprintf(stderr, "--comment: at most 4 lines\nRun with --help for more information.\n");
    return kv570::TOOL_USAGE;
  }
  write_options.backup = !no_backup;
  kv570::keep_running_past_file_size_limit();

  kv570::SteadyClock clock;
  const auto serial_port = kv570::make_serial_port(device.empty() ? kv570::com_port_device(port - 1) : device, clock);
  kv570::RadioLink link{*serial_port, clock, {}};
  kv570::ToolContext context{stdout,
                             stdin,
                             stderr,
                             kv570::is_terminal(stderr),
                             kv570::SystemDateSource().today(),
                             [] { return std::time(nullptr); },
                             &link};

  if (*show) return kv570::run_show(context, show_path, json);
  if (*diff) return kv570::run_diff(context, first, second);
  if (*read) return kv570::run_read(context, read_options);
  if (*write) return kv570::run_write(context, write_options);
  if (*export_channels) return kv570::run_channels_export(context, channels_rom);
  return kv570::run_channels_import(context, channels_rom, channels_csv);
}
