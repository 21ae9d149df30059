// The Windows programs under wine, in a real terminal (tmux) with real keys,
// against the Linux radio simulator as their COM1: what they show and
// write, next to what the Linux programs show and write for the same keys.
// tools/scripts/test-windows.sh runs these with KV570_WINE (the wine
// launcher), KV570_WINDOWS_BUILD (the folder of the .exe files) and the
// WINEPREFIX it made.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <initializer_list>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "codec/codec.h"
#include "e2e/terminal_steps.h"
#include "e2e/tmux_driver.h"
#include "files/rom_format.h"
#include "support/file_contents.h"
#include "support/program_fixture.h"
#include "support/radio_sim_process.h"
#include "support/rom_files.h"
#include "support/scratch_folder.h"

namespace kv570::e2e {
namespace {

using kv570::testing::RadioSimProcess;
using kv570::testing::ScratchFolder;

constexpr auto kTransferLimit = 120s;

std::string environment_value(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

#define SKIP_WITHOUT_WINE()                                                                      \
  if (environment_value("KV570_WINE").empty() || environment_value("KV570_WINDOWS_BUILD").empty() || \
      environment_value("WINEPREFIX").empty())                                                   \
  GTEST_SKIP() << "run by tools/scripts/test-windows.sh, which names wine and the Windows build"

std::vector<std::string> windows_command(std::string_view program, std::vector<std::string> arguments = {}) {
  std::vector<std::string> command = {environment_value("KV570_WINE"),
                                      environment_value("KV570_WINDOWS_BUILD") + "/" + std::string(program) + ".exe"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

// The simulator's pseudo-terminal as COM1 of the wine prefix.
void make_com1(const std::string& device) {
  const auto link = std::filesystem::path(environment_value("WINEPREFIX")) / "dosdevices" / "com1";
  std::error_code ignored;
  std::filesystem::remove(link, ignored);
  std::filesystem::create_symlink(device, link);
}

// Both builds in terminals alike; the Linux build's shell for F1 is sh.
TerminalOptions linux_terminal(const std::string& device) {
  return {.terminal_type = "tmux-256color",
          .environment = {"LC_ALL=C.UTF-8", "KV570_COM1=" + device, "SHELL=/bin/sh", "ENV="}};
}
TerminalOptions windows_terminal(std::vector<std::string> more = {}) {
  TerminalOptions options{.terminal_type = "tmux-256color", .environment = {"LC_ALL=C.UTF-8", "WINEDEBUG=-all"}};
  options.environment.insert(options.environment.end(), more.begin(), more.end());
  return options;
}

using kv570::testing::file_contents;

EepromImage rom_image(const std::string& path) {
  RomText date{};
  FileInfo info{};
  EepromImage image{};
  if (read_rom_file(file_contents(path), date, info, image) != ROM_READ_OK) image.bytes.fill(0x00);
  return image;
}

// A customer's radio with two channels in use.
ProgramData customer_program() {
  ProgramData data = kv570::testing::new_program();
  data.initial.serial_number = {0x00, 0x01, 0x01};
  data.group.channels[0].rx_frequency = 32000;  // 450.00000 MHz
  data.group.channels[0].tx_frequency = 32800;
  data.group.channels[0].memory_channel = 1;
  data.group.channels[1].rx_frequency = 33680;  // 460.50000 MHz
  data.group.channels[1].memory_channel = 1;
  encode_image(data, data.image);
  return data;
}

std::string save_rom(const ScratchFolder& folder, std::string_view name, const EepromImage& image) {
  const std::string path = folder.file(name);
  std::ofstream(path, std::ios::binary) << write_rom_file({2024, 5, 6}, kv570::testing::filled_info(), image);
  return path;
}

void start(TmuxTerminal& terminal) {
  ASSERT_EQ(terminal.error(), "");
  ASSERT_NO_FATAL_FAILURE(wait_for(terminal, "MAIN MENU"));
  ASSERT_TRUE(terminal.wait_until_still());
}

// Wine's console draws light grey on black (attribute 7) in the terminal's
// own colours; the Linux build names them.
CellLook as_named_colours(CellLook look) {
  if (look.foreground == kDefaultColour) look.foreground = 7;
  if (look.background == kDefaultColour) look.background = 0;
  return look;
}

// Every cell's character and look the same on both screens.
void expect_same_screen(const TerminalCapture& windows, const TerminalCapture& linux) {
  ASSERT_EQ(windows.rows.size(), linux.rows.size());
  for (int row = 1; row <= static_cast<int>(linux.rows.size()); ++row) {
    EXPECT_EQ(windows.row(row), linux.row(row)) << "row " << row;
    for (int column = 1; column <= 80; ++column) {
      if (as_named_colours(windows.look(column, row)) == linux.look(column, row)) continue;
      ADD_FAILURE() << "(" << column << ", " << row << "): " << describe(windows.look(column, row)) << " instead of "
                    << describe(linux.look(column, row));
      break;
    }
  }
  EXPECT_EQ(windows.cursor_visible, linux.cursor_visible);
}

TEST(WindowsProgram, MainScreenIsTheLinuxBuildsCellForCell) {
  SKIP_WITHOUT_WINE();
  TmuxTerminal linux_program({kv570_path()}, linux_terminal("/dev/kv570-absent-port"));
  TmuxTerminal windows_program(windows_command("kv570"), windows_terminal());
  ASSERT_NO_FATAL_FAILURE(start(linux_program));
  ASSERT_NO_FATAL_FAILURE(start(windows_program));
  const TerminalCapture expected = linux_program.capture();
  ASSERT_NO_FATAL_FAILURE(expect_same_screen(windows_program.capture(), expected));
  // The bar moves alike.
  ASSERT_NO_FATAL_FAILURE(keys(linux_program, {"Down"}));
  ASSERT_NO_FATAL_FAILURE(keys(windows_program, {"Down"}));
  ASSERT_NO_FATAL_FAILURE(expect_same_screen(windows_program.capture(), linux_program.capture()));
}

// What one build leaves of a technician's day with the radio.
struct DayResult {
  std::string saved_file;
  EepromImage radio_after{};
  double read_seconds = 0;
  double program_seconds = 0;
};

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Answers the connect instructions with Y and waits for the main menu; the time that took.
void transfer(TmuxTerminal& terminal, double& seconds) {
  ASSERT_NO_FATAL_FAILURE(wait_for(terminal, "3. PRESS 'Y' TO BEGIN OR 'N' TO ABORT."));
  const auto begun = std::chrono::steady_clock::now();
  ASSERT_TRUE(terminal.send_key("y"));
  ASSERT_NO_FATAL_FAILURE(wait_for(terminal, "MAIN MENU", kTransferLimit));
  seconds = seconds_since(begun);
  ASSERT_TRUE(terminal.wait_until_still());
}

// READ RADIO, a channel's receive frequency typed, SAVE as FLEET001, LOAD
// it, PROGRAM RADIO, F1 and back, quit: with the simulator at line speed.
void technicians_day(bool windows, DayResult& result) {
  ScratchFolder folder{"kv570-wine"};
  ASSERT_FALSE(folder.path().empty());
  RadioSimProcess sim(binary_path("kv570-radio-sim"),
                      {"--line-speed", "--rom", save_rom(folder, "RADIO.ROM", customer_program().image), "--save",
                       folder.file("AFTER.ROM")});
  ASSERT_FALSE(sim.device.empty());
  if (windows) make_com1(sim.device);
  TmuxTerminal terminal(windows ? windows_command("kv570") : std::vector<std::string>{kv570_path()},
                        windows ? windows_terminal() : linux_terminal(sim.device));
  ASSERT_NO_FATAL_FAILURE(start(terminal));

  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Down", "Enter"}));
  ASSERT_NO_FATAL_FAILURE(transfer(terminal, result.read_seconds));

  // Page 5/7, channel 01: RX FREQUENCY 450.12500.
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Down", "Down", "Down", "Enter", "NPage", "NPage", "NPage", "NPage"}));
  ASSERT_NO_FATAL_FAILURE(wait_for(terminal, "(5/7)"));
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Down", "Enter"}));
  ASSERT_NO_FATAL_FAILURE(type(terminal, "45012500"));
  EXPECT_EQ(terminal.capture().text_at(3, 6, 36), "RX FREQUENCY (MHz)      : 450.12500 ");
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Escape"}));
  ASSERT_NO_FATAL_FAILURE(wait_for(terminal, "MAIN MENU"));

  // SAVE PROGRAM TO DISK as FLEET001.ROM for customer Hill.
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Up", "Enter"}));
  ASSERT_NO_FATAL_FAILURE(wait_for(terminal, "SAVE PROGRAM TO DISK  "));
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Enter"}));
  ASSERT_NO_FATAL_FAILURE(type(terminal, "fleet001"));
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Down", "Enter"}));
  ASSERT_NO_FATAL_FAILURE(type(terminal, "Hill"));
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Enter", "Down", "Down", "Down", "Down", "Enter", "y"}));
  ASSERT_NO_FATAL_FAILURE(wait_for(terminal, "MAIN MENU"));
  result.saved_file = file_contents(terminal.working_directory() + "/FLEET001.ROM");

  // LOAD PROGRAM FROM DISK: the listed file.
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Up", "Enter"}));
  ASSERT_NO_FATAL_FAILURE(wait_for(terminal, "LOAD PROGRAM FROM DISK"));
  EXPECT_EQ(terminal.capture().text_at(7, 13, 8), "FLEET001");
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Enter", "Enter", "y"}));
  ASSERT_NO_FATAL_FAILURE(wait_for(terminal, "NAME      : Hill"));
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Escape"}));

  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Up", "Up", "Enter"}));
  ASSERT_NO_FATAL_FAILURE(transfer(terminal, result.program_seconds));

  // F1: the command interpreter, and back to the whole main screen.
  const TerminalCapture main_screen = terminal.capture();
  ASSERT_TRUE(terminal.send_key("F1"));
  ASSERT_TRUE(terminal.wait_until([](const TerminalCapture& now) { return !now.contains("MAIN MENU"); }))
      << terminal.capture().text();
  ASSERT_TRUE(terminal.wait_until_still());
  ASSERT_TRUE(terminal.send_text("exit"));
  ASSERT_TRUE(terminal.send_key("Enter"));
  ASSERT_NO_FATAL_FAILURE(wait_for(terminal, "MAIN MENU"));
  ASSERT_TRUE(terminal.wait_until_still());
  EXPECT_EQ(terminal.capture().text(), main_screen.text());

  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Escape"}));
  ASSERT_TRUE(terminal.send_key("y"));
  EXPECT_EQ(terminal.wait_for_exit(), 0);
  EXPECT_TRUE(terminal.wait_for_text("End of Job")) << terminal.capture().text();

  ASSERT_EQ(sim.stop(), 0);
  result.radio_after = rom_image(folder.file("AFTER.ROM"));
}

TEST(WindowsProgram, TechniciansDayGivesTheLinuxBuildsFileAndRadio) {
  SKIP_WITHOUT_WINE();
  // Both builds at the same time, each with its own simulator and terminal.
  DayResult linux_day;
  DayResult windows_day;
  auto linux_done = std::async(std::launch::async, [&] { technicians_day(false, linux_day); });
  technicians_day(true, windows_day);
  linux_done.get();
  ASSERT_FALSE(HasFatalFailure());
  std::printf("READ RADIO: Linux %.1f s, Windows %.1f s; PROGRAM RADIO: Linux %.1f s, Windows %.1f s\n",
              linux_day.read_seconds, windows_day.read_seconds, linux_day.program_seconds,
              windows_day.program_seconds);

  ASSERT_EQ(windows_day.saved_file.size(), kRomFileSize);
  EXPECT_EQ(windows_day.saved_file, linux_day.saved_file);
  EXPECT_TRUE(windows_day.radio_after == linux_day.radio_after);
  ProgramData programmed = kv570::testing::new_program();
  decode_image(windows_day.radio_after, programmed);
  EXPECT_EQ(programmed.group.channels[0].rx_frequency, 32020u) << "450.12500 MHz on the radio";
}

TEST(WindowsProgram, MissingComPortIsNamedOnTheEntryLine) {
  SKIP_WITHOUT_WINE();
  TmuxTerminal terminal(windows_command("kv570"), windows_terminal({"KV570_COM1=COM42"}));
  ASSERT_NO_FATAL_FAILURE(start(terminal));
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Down", "Enter"}));
  ASSERT_NO_FATAL_FAILURE(wait_for(terminal, "3. PRESS 'Y' TO BEGIN OR 'N' TO ABORT."));
  ASSERT_TRUE(terminal.send_key("y"));
  ASSERT_NO_FATAL_FAILURE(wait_for(terminal, "EEPROM READ ERROR  !! Press any key to continue ..."));
  const TerminalCapture screen = terminal.capture();
  EXPECT_EQ(screen.text_at(2, 24, 31), "Cannot open COM42: no such port") << screen.text();
  // The message attribute, blinking red on black, without its blink: the
  // console would show bit 7 as a bright background.
  EXPECT_EQ(describe(as_named_colours(screen.look(2, 22))), describe(CellLook{.foreground = 1, .background = 0}));
}

TEST(WindowsProgram, WithoutAConsoleOrInASmallWindowItStopsWithStatusTwo) {
  SKIP_WITHOUT_WINE();
  const ProgramRun piped = run_to_completion(windows_command("kv570"), {"WINEDEBUG=-all"});
  EXPECT_EQ(piped.exit_status, 2);
  EXPECT_EQ(piped.standard_error, "kv570: standard input and output must be a console\r\n");

  TerminalOptions small = windows_terminal();
  small.columns = 70;
  small.rows = 20;
  TmuxTerminal terminal(windows_command("kv570"), small);
  ASSERT_EQ(terminal.error(), "");
  EXPECT_EQ(terminal.wait_for_exit(), 2);
  EXPECT_TRUE(terminal.wait_for_text("kv570: the console window is 70 x 20; kv570 needs at least 80 x 25"))
      << terminal.capture().text();
}

// The probe's report: "before NAME: VALUE" and "after NAME: VALUE" lines
// as two tables, its last line the exit code, and any other line (a probe
// that could not do its part) as it is.
struct ConsoleReport {
  std::map<std::string, std::string> before;
  std::map<std::string, std::string> after;
  std::string exit_code;
  std::vector<std::string> other_lines;
};

ConsoleReport read_console_report(const std::string& path) {
  ConsoleReport report;
  std::istringstream lines(file_contents(path));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t colon = line.find(": ");
    if (line.starts_with("exit code: ")) {
      report.exit_code = line.substr(colon + 2);
      continue;
    }
    auto* side = line.starts_with("before ") ? &report.before : line.starts_with("after ") ? &report.after : nullptr;
    if (side == nullptr || colon == std::string::npos) {
      report.other_lines.push_back(line);
      continue;
    }
    const std::size_t name_start = line.find(' ') + 1;
    (*side)[line.substr(name_start, colon - name_start)] = line.substr(colon + 2);
  }
  return report;
}

// kv570.exe run by the console probe in the same console: whichever way
// it ends, the console is as the technician had it (the earlier text on
// the active buffer, the cursor, the input and output modes), and the
// terminal shows the earlier text with its cursor.
TEST(WindowsProgram, EveryWayOutGivesTheConsoleBackAsItWas) {
  SKIP_WITHOUT_WINE();
  const struct {
    const char* name;
    const char* key;           // typed in the terminal, or
    const char* request_file;  // the event the probe raises
    bool quits;                // else the system ends it, with a code of its own
  } endings[] = {
      {"quit", "Escape", nullptr, true},
      {"Ctrl-C", "C-c", nullptr, false},
      {"Ctrl-Break", nullptr, "send-ctrl-break", false},
      {"close", nullptr, "send-close", false},
  };
  for (const auto& ending : endings) {
    SCOPED_TRACE(ending.name);
    const std::string program = environment_value("KV570_WINDOWS_BUILD") + "/kv570.exe";
    TmuxTerminal terminal(windows_command("kv570-console-probe", {program, "report.txt"}), windows_terminal());
    ASSERT_NO_FATAL_FAILURE(start(terminal));
    if (ending.key == nullptr) {
      std::ofstream(terminal.working_directory() + "/" + ending.request_file).put('\n');
    } else if (std::string_view(ending.key) == "Escape") {
      ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Escape"}));
      ASSERT_TRUE(terminal.send_key("y"));
    } else {
      ASSERT_TRUE(terminal.send_key(ending.key));
    }
    ASSERT_TRUE(terminal.wait_for_text("The program has ended.")) << terminal.capture().text();

    const ConsoleReport report = read_console_report(terminal.working_directory() + "/report.txt");
    EXPECT_EQ(report.before.size(), 4u);
    EXPECT_EQ(report.after, report.before);
    EXPECT_EQ(report.before.at("earlier rows"),
              "The window before kv570: line one|The window before kv570: line two|");
    EXPECT_EQ(report.other_lines, std::vector<std::string>{});
    EXPECT_FALSE(report.exit_code.empty());

    const TerminalCapture screen = terminal.capture();
    EXPECT_EQ(screen.row(1).rfind("The window before kv570: line one", 0), 0u) << screen.text();
    EXPECT_FALSE(screen.contains("MAIN MENU")) << screen.text();
    EXPECT_TRUE(screen.cursor_visible);
    // The console reads lines again. Only after a quit: wine's console
    // server passes no more keys once a process has ended while waiting
    // for them, and after the terminal's Ctrl-C, which it gets too.
    if (ending.quits) {
      EXPECT_EQ(report.exit_code, "0");
      ASSERT_TRUE(terminal.send_key("Enter"));
      EXPECT_EQ(terminal.wait_for_exit(), 0);
    }
  }
}

// The tool's commands run in the folder, which wine shows as a folder of drive Z:.
class WindowsTool : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_WINE();
    ASSERT_FALSE(folder_.path().empty());
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
  }
  void TearDown() override {
    if (!saved_.empty()) std::filesystem::current_path(saved_);
  }
  // Standard output and error are text streams on Windows: their lines end in CR LF there.
  static ProgramRun tool(std::vector<std::string> arguments) {
    ProgramRun run = run_to_completion(windows_command("kv570-tool", std::move(arguments)), {"WINEDEBUG=-all"});
    run.standard_output = lines_ending_in_lf(run.standard_output);
    run.standard_error = lines_ending_in_lf(run.standard_error);
    return run;
  }
  static std::string lines_ending_in_lf(const std::string& text) {
    std::string lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
      if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) ADD_FAILURE() << "a line without CR LF: " << text;
      lines += text[i];
    }
    return lines;
  }

  ScratchFolder folder_{"kv570-wine"};
  std::filesystem::path saved_;
};

TEST_F(WindowsTool, ReadWriteWithItsBackupAndShowAsTheLinuxTool) {
  const ProgramData on_radio = customer_program();
  ProgramData other = on_radio;
  other.group.channels[0].rx_frequency = 32400;
  encode_image(other, other.image);
  save_rom(folder_, "OTHER.ROM", other.image);
  RadioSimProcess sim(binary_path("kv570-radio-sim"),
                      {"--rom", save_rom(folder_, "RADIO.ROM", on_radio.image), "--save", folder_.file("AFTER.ROM")});
  ASSERT_FALSE(sim.device.empty());
  make_com1(sim.device);

  // The simulator's line is COM1 of the wine prefix, and so among the ports.
  const ProgramRun ports = tool({"ports"});
  EXPECT_EQ(ports.exit_status, 0) << ports.standard_error;
  EXPECT_EQ(ports.standard_output.rfind("COM1  ", 0), 0u) << ports.standard_output;

  const ProgramRun read = tool({"read", "READ.ROM", "--name", "ACME TAXI"});
  EXPECT_EQ(read.exit_status, 0) << read.standard_error;
  EXPECT_EQ(read.standard_output, "READ.ROM: serial 000101\n");
  EXPECT_TRUE(rom_image(folder_.file("READ.ROM")) == on_radio.image);

  const ProgramRun shown = tool({"show", "READ.ROM"});
  const ProgramRun shown_on_linux = run_to_completion({binary_path("kv570-tool"), "show", "READ.ROM"});
  EXPECT_EQ(shown.exit_status, 0) << shown.standard_error;
  EXPECT_EQ(shown.standard_output, shown_on_linux.standard_output);

  const ProgramRun write = tool({"write", "OTHER.ROM"});
  EXPECT_EQ(write.exit_status, 0) << write.standard_error;
  EXPECT_NE(write.standard_output.find("serial 000101  id -  PROGRAMMED\n"), std::string::npos)
      << write.standard_output;
  std::vector<std::string> backups;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("KV570-000101-")) backups.push_back(name);
  }
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_TRUE(rom_image(backups[0]) == on_radio.image);

  ASSERT_EQ(sim.stop(), 0);
  EXPECT_TRUE(rom_image(folder_.file("AFTER.ROM")) == other.image);
}

// Every line of a text as Windows programs write it: ending in CR LF, with
// no bare LF and no CR CR LF.
void expect_each_line_in_crlf_once(const std::string& what, const std::string& text) {
  SCOPED_TRACE(what);
  EXPECT_FALSE(text.empty());
  const std::size_t doubled = text.find("\r\r");
  EXPECT_EQ(doubled, std::string::npos) << "CR CR at " << doubled << ": " << text.substr(0, 400);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
      ADD_FAILURE() << "a line without CR LF at " << i << ": " << text.substr(0, 400);
      break;
    }
  }
  EXPECT_TRUE(text.ends_with('\n')) << text.substr(0, 400);
}

TEST_F(WindowsTool, EveryTextItWritesEndsItsLinesInCrLfOnce) {
  const ProgramData on_radio = customer_program();
  ProgramData other = on_radio;
  other.group.channels[0].rx_frequency = 32400;
  encode_image(other, other.image);
  save_rom(folder_, "A.ROM", on_radio.image);
  save_rom(folder_, "B.ROM", other.image);
  RadioSimProcess sim(binary_path("kv570-radio-sim"), {"--rom", folder_.file("A.ROM")});
  ASSERT_FALSE(sim.device.empty());
  make_com1(sim.device);

  // The texts the files give, made by the tool itself where it reads them back.
  const ProgramRun csv = run_to_completion(windows_command("kv570-tool", {"channels", "export", "A.ROM"}));
  std::ofstream("CH.CSV", std::ios::binary) << csv.standard_output;
  const ProgramRun sheet = run_to_completion(windows_command("kv570-tool", {"export", "B.ROM"}));
  std::ofstream("SHEET.TXT", std::ios::binary) << sheet.standard_output;

  const struct {
    std::vector<std::string> arguments;
    int exit_status;
  } commands[] = {
      {{"show", "A.ROM"}, 0},
      {{"show", "A.ROM", "--json"}, 0},
      {{"diff", "A.ROM", "B.ROM"}, 1},
      {{"diff", "A.ROM", "B.ROM", "--json"}, 1},
      {{"export", "A.ROM"}, 0},
      {{"channels", "export", "A.ROM"}, 0},
      {{"channels", "import", "B.ROM", "CH.CSV"}, 0},
      {{"apply", "SHEET.TXT", "A.ROM", "-o", "C.ROM"}, 0},
      {{"new", "N.ROM", "--band", "VHF"}, 0},
      {{"ports"}, 0},
      {{"--trace", "READ.TRC", "read", "READ.ROM"}, 0},
      {{"read", "JSON.ROM", "--json"}, 0},
      {{"write", "B.ROM", "--log", "JOB.LOG"}, 0},
      {{"write", "A.ROM", "--json", "--no-backup"}, 0},
  };
  for (const auto& command : commands) {
    std::string what;
    for (const std::string& word : command.arguments) what += word + " ";
    const ProgramRun run = run_to_completion(windows_command("kv570-tool", command.arguments), {"WINEDEBUG=-all"});
    EXPECT_EQ(run.exit_status, command.exit_status) << what << run.standard_error;
    expect_each_line_in_crlf_once(what, run.standard_output);
  }
  expect_each_line_in_crlf_once("the trace file", file_contents(folder_.file("READ.TRC")));
  expect_each_line_in_crlf_once("the job log", file_contents(folder_.file("JOB.LOG")));
  ASSERT_EQ(sim.stop(), 0);
}

TEST_F(WindowsTool, FileNamesWindowsCannotHoldAreRefusedBeforeTheRadio) {
  // No radio behind COM1: a command that got as far as the port would fail there, with status 3.
  make_com1("/dev/kv570-absent-port");
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {{"read", "CON"}, "OUT: invalid file name: CON is reserved by Windows"},
      {{"read", "aux.rom"}, "OUT: invalid file name: AUX is reserved by Windows"},
      {{"read", "a?b.rom"}, "OUT: invalid file name: ? cannot be in a Windows file name"},
      {{"read", "Z:\\radios\\com0.rom"}, "OUT: invalid file name: COM0 is reserved by Windows"},
      {{"write", "LPT0.ROM"}, "IN: invalid file name: LPT0 is reserved by Windows"},
      {{"new", "con.rom"}, "FILE: invalid file name: CON is reserved by Windows"},
      {{"diff", "radio", "nul"}, "B: invalid file name: NUL is reserved by Windows"},
      {{"--trace", "prn.txt", "read", "OK.ROM"}, "--trace: invalid file name: PRN is reserved by Windows"},
      {{"show", "x|y.rom"}, "FILE: invalid file name: | cannot be in a Windows file name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const ProgramRun run = tool(c.arguments);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.standard_error.rfind(std::string(c.message) + "\n", 0), 0u) << run.standard_error;
  }
  EXPECT_FALSE(std::filesystem::exists(folder_.file("OK.ROM")));
}

// The zip as a technician unpacks it into C:\Program Files\KV570.
TEST_F(WindowsTool, ZipUnpacksTheProgramsAndTheTechniciansGuideIntoTheFolder) {
  std::string zip;
  for (const auto& entry : std::filesystem::directory_iterator(environment_value("KV570_WINDOWS_BUILD"))) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("kv570-") && name.ends_with("-win64.zip")) zip = entry.path().string();
  }
  ASSERT_FALSE(zip.empty()) << "no kv570-VERSION-win64.zip in the Windows build (cpack makes it)";
  const std::filesystem::path target = std::filesystem::path(folder_.path()) / "Program Files" / "KV570";
  std::filesystem::create_directories(target);
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(target);
  const ProgramRun unpacked = run_to_completion({"cmake", "-E", "tar", "xf", zip});
  std::filesystem::current_path(here);
  ASSERT_EQ(unpacked.exit_status, 0) << unpacked.standard_error;

  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(target)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"LICENSE.txt", "README.txt", "kv570-tool.exe", "kv570.exe"}));

  const std::string guide = file_contents((target / "README.txt").string());
  expect_each_line_in_crlf_once("README.txt", guide);
  expect_each_line_in_crlf_once("LICENSE.txt", file_contents((target / "LICENSE.txt").string()));
  EXPECT_EQ(guide.find("```"), std::string::npos) << "the guide is plain text, not the developers' Markdown";
  for (const char* item : {"INITIAL SETUP", "PROGRAM RADIO", "READ RADIO", "LOAD PROGRAM FROM DISK",
                           "SAVE PROGRAM TO DISK", "EDIT COMMON/CHANNEL DATA", "ERASE PROGRAM", "RADIO CONFIGURATION",
                           "QUIT", "KV570_COM1", "kv570-tool ports", "channels export"}) {
    EXPECT_NE(guide.find(item), std::string::npos) << item;
  }

  const ProgramRun version =
      run_to_completion({environment_value("KV570_WINE"), (target / "kv570-tool.exe").string(), "--version"},
                        {"WINEDEBUG=-all"});
  EXPECT_EQ(version.exit_status, 0) << version.standard_error;
  EXPECT_EQ(version.standard_output.rfind("kv570-tool ", 0), 0u) << version.standard_output;
}

}  // namespace
}  // namespace kv570::e2e
