// The whole program in a real terminal with real keys, against the radio
// simulator program: a technician's day from reading a customer's radio to
// programming it again, and the factory set-up that writes the whole radio.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <string.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>
#include <string_view>

#include "codec/codec.h"
#include "codec/image_layout.h"
#include "data/date_source.h"
#include "data/defaults.h"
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

constexpr auto kTransferLimit = 120s;  // a whole read or write, also under the sanitizers
constexpr std::size_t kInitialAreaEnd = 64;  // blocks 0 to 3

using kv570::testing::file_contents;

bool write_rom(const std::string& path, const EepromImage& image) {
  std::ofstream out(path, std::ios::binary);
  out << write_rom_file({2024, 5, 6}, kv570::testing::filled_info(), image);
  return static_cast<bool>(out);
}

// The image of a .ROM file; all 0x00 when it cannot be read.
EepromImage rom_image(const std::string& path, FileInfo* header = nullptr) {
  RomText date{};
  FileInfo info{};
  EepromImage image{};
  if (read_rom_file(file_contents(path), date, info, image) != ROM_READ_OK) image.bytes.fill(0x00);
  if (header) *header = info;
  return image;
}

// A UHF channel count on the 6.25 kHz raster.
std::uint32_t uhf_count(double megahertz) { return static_cast<std::uint32_t>((megahertz - 250.0) * 160.0 + 0.5); }

// A customer's radio: two channels in use, no selcall menu, and in its
// initial area bytes the programming tool does not keep (unnamed bytes, the
// spare bits of byte 31) and a two-tone multiplier the tool recomputes.
EepromImage customer_radio() {
  ProgramData data = kv570::testing::new_program();
  data.initial.lot_number = 7;
  data.initial.serial_number = {0x12, 0x34, 0x56};
  ChannelData& first = data.group.channels[0];
  first.rx_frequency = uhf_count(440.0);
  first.tx_frequency = uhf_count(445.0);
  first.memory_channel = 1;
  ChannelData& second = data.group.channels[1];
  second.rx_frequency = uhf_count(460.5);
  second.rx_tone_type = 0;  // CTCSS 77.0
  second.rx_tone_code = 5;
  second.memory_channel = 1;
  data.scan.scan_type = 1;  // MEMORY: the radio scans both
  encode_image(data, data.image);
  for (std::size_t a = 0; a < 8; ++a) data.image[a] = static_cast<std::uint8_t>(0x10 + a);
  data.image[31] |= 0x0F;
  data.image[layout::kPatternMultiplier.at] ^= 0x0F;
  return data.image;
}

TerminalOptions on_port(const std::string& device) {
  return {.environment = {"LC_ALL=C.UTF-8", "KV570_COM1=" + device}};
}

void expect_text(const TerminalCapture& screen, int column, int row, std::string_view text) {
  EXPECT_EQ(screen.text_at(column, row, static_cast<int>(text.size())), text)
      << "at (" << column << ", " << row << ")\n" << screen.text();
}

// An 80-cell row holding the ASCII `text` from `column`.
std::string row_with(int column, std::string_view text) {
  std::string row(80, ' ');
  row.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  return row;
}

// Answers the connect instructions of READ RADIO and PROGRAM RADIO with Y.
void begin_transfer(TmuxTerminal& terminal) {
  ASSERT_NO_FATAL_FAILURE(wait_for(terminal, "3. PRESS 'Y' TO BEGIN OR 'N' TO ABORT."));
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"y"}));
}

// The program started on the simulator's port, its main menu shown.
void start(TmuxTerminal& terminal) {
  ASSERT_EQ(terminal.error(), "");
  ASSERT_NO_FATAL_FAILURE(wait_for(terminal, "MAIN MENU"));
  ASSERT_TRUE(terminal.wait_until_still());
}

void quit(TmuxTerminal& terminal) {
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Escape"}));
  ASSERT_TRUE(terminal.send_key("y"));
  EXPECT_EQ(terminal.wait_for_exit(), 0);
}

// From the main menu with item 2 selected into INITIAL SETUP, through its warning.
void open_initial_setup(TmuxTerminal& terminal) {
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Up", "Enter"}));
  expect_text(terminal.capture(), 2, 22, "*** WARNING *** Do you want to proceed ?");
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"y"}));
  ASSERT_NO_FATAL_FAILURE(wait_for(terminal, "READ/PROGRAM INITIAL DATA"));
}

// The simulator program holding a radio's memory (saved again when it ends)
// and the program connected to it, started on its main menu.
struct ProgramOnRadio {
  ScratchFolder folder{"kv570-day"};
  std::unique_ptr<RadioSimProcess> sim;
  std::unique_ptr<TmuxTerminal> terminal;

  // `environment`: more variables for the program, "NAME=value".
  void connect(const EepromImage& radio, const std::vector<std::string>& environment = {}) {
    ASSERT_TRUE(folder.made());
    ASSERT_TRUE(write_rom(folder.file("radio.ROM"), radio));
    sim = std::make_unique<RadioSimProcess>(
        binary_path("kv570-radio-sim"),
        std::vector<std::string>{"--rom", folder.file("radio.ROM"), "--save", folder.file("radio-after.ROM")});
    ASSERT_FALSE(sim->device.empty());
    TerminalOptions options = on_port(sim->device);
    options.environment.insert(options.environment.end(), environment.begin(), environment.end());
    terminal = std::make_unique<TmuxTerminal>(std::vector<std::string>{kv570_path()}, options);
    ASSERT_NO_FATAL_FAILURE(start(*terminal));
  }

  // Ends the simulator and reads the memory it saved.
  void radio_after(EepromImage& image) {
    ASSERT_EQ(sim->stop(), 0);
    image = rom_image(folder.file("radio-after.ROM"));
  }
};

// KV570_TRACE keeps the protocol trace of READ RADIO in an owner-only file.
TEST(ProtocolTrace, ReadRadioIsTracedToTheFileTheEnvironmentNames) {
  ProgramOnRadio desk;
  ASSERT_TRUE(desk.folder.made());
  const std::string trace = desk.folder.file("trace.txt");
  ASSERT_NO_FATAL_FAILURE(desk.connect(customer_radio(), {"KV570_TRACE=" + trace}));
  TmuxTerminal& terminal = *desk.terminal;
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Down", "Enter"}));
  ASSERT_NO_FATAL_FAILURE(begin_transfer(terminal));
  ASSERT_NO_FATAL_FAILURE(wait_for(terminal, "MAIN MENU", kTransferLimit));
  ASSERT_NO_FATAL_FAILURE(quit(terminal));
  struct stat st {};
  ASSERT_EQ(::stat(trace.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::ifstream in(trace);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Commands sent, the cable's echo marked, and the port closed at the end.
  EXPECT_NE(text.find(" TX   7\n"), std::string::npos);
  EXPECT_NE(text.find(" echo <CR>\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 6), "close\n");
}

TEST(TechniciansDay, ReadEditSaveEraseLoadAndProgramTheRadio) {
  const EepromImage radio_before = customer_radio();
  ProgramOnRadio desk;
  ASSERT_NO_FATAL_FAILURE(desk.connect(radio_before));
  TmuxTerminal& terminal = *desk.terminal;

  // READ RADIO.
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Down", "Enter"}));
  ASSERT_NO_FATAL_FAILURE(begin_transfer(terminal));
  ASSERT_NO_FATAL_FAILURE(wait_for(terminal, "MAIN MENU", kTransferLimit));

  // EDIT COMMON/CHANNEL DATA, page 3/7: menu 1 made, its TX ID typed.
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Down", "Down", "Down", "Enter", "NPage", "NPage"}));
  ASSERT_NO_FATAL_FAILURE(wait_for(terminal, "(3/7)"));
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Enter", "Enter", "Down", "Down", "Enter", "Enter"}));
  ASSERT_NO_FATAL_FAILURE(type(terminal, "12345"));
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Enter"}));
  TerminalCapture screen = terminal.capture();
  expect_text(screen, 3, 5, "SELCALL NUMBER(1-7,D): 1 ");
  expect_text(screen, 3, 7, "TX ID NUMBER         : S 12345    ");
  expect_text(screen, 1, 2, "  Remaining Selcall Menus : 6 ");

  // Page 5/7, channel 01: frequencies, RX CTCSS 69.4, TX DCS 023 inverted, selcall menu 1.
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"NPage", "NPage"}));
  ASSERT_NO_FATAL_FAILURE(wait_for(terminal, "(5/7)"));
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Down", "Enter"}));
  ASSERT_NO_FATAL_FAILURE(type(terminal, "45012500"));
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Down", "Enter"}));
  ASSERT_NO_FATAL_FAILURE(type(terminal, "45512500"));
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Down", "Enter", "Right", "Enter", "Down", "Enter", "Right", "Enter"}));
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Down", "Enter", "Right", "Right", "Enter", "Down", "Down", "Enter", "Right",
                                          "Enter"}));
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Right", "Up", "Up", "Enter", "Right", "Enter"}));
  screen = terminal.capture();
  expect_text(screen, 3, 6, "RX FREQUENCY (MHz)      : 450.12500 ");
  expect_text(screen, 3, 7, "TX FREQUENCY (MHz)      : 455.12500 ");
  expect_text(screen, 3, 12, "RX CTCSS TONE (Hz)      :   2 69.4");
  expect_text(screen, 3, 17, "TX DCS CODE             :   1 023");
  expect_text(screen, 3, 18, "TX DCS PHASE            : INVERT");
  expect_text(screen, 46, 13, "SELCALL MENU NUMBER     : 1       ");

  // GROUP INFORMATION shows the edit beside the channel the radio had.
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Escape"}));
  ASSERT_NO_FATAL_FAILURE(wait_for(terminal, "MAIN MENU"));
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"F5"}));
  screen = terminal.capture();
  const char* const group_rows[] = {
      "01  450.12500 455.12500 C 69.4  D I 023  X   X   X   X   H   1   X  X  X   O ",
      "02  460.50000 --------- C 77.0  N -----  X   X   X   X   H   X   X  X  X   O ",
      "03  --------- --------- N ----- N -----  X   X   X   X   H   X   X  X  X   X ",
  };
  for (int i = 0; i < 3; ++i) EXPECT_EQ(screen.row(5 + i), row_with(2, group_rows[i])) << screen.text();
  EXPECT_EQ(screen.row(21), std::string(80, ' ')) << "16 channels";

  // SAVE PROGRAM TO DISK as FLEET001.ROM with the customer's name.
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Escape", "Up", "Enter"}));
  ASSERT_NO_FATAL_FAILURE(wait_for(terminal, "SAVE PROGRAM TO DISK  "));
  screen = terminal.capture();
  expect_text(screen, 18, 5, "FILE NAME      : NONAME  ");
  expect_text(screen, 2, 25, "Esc = Back To Main Menu");
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Enter"}));
  expect_text(terminal.capture(), 2, 23, "Input File Name(MAX 8 CHARACTERS)");
  ASSERT_NO_FATAL_FAILURE(type(terminal, "fleet001"));
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Down", "Enter"}));
  ASSERT_NO_FATAL_FAILURE(type(terminal, "Hill"));
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Enter", "Down", "Down", "Down", "Down", "Enter"}));
  expect_text(terminal.capture(), 35, 5, "FLEET001");
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"y"}));
  ASSERT_NO_FATAL_FAILURE(wait_for(terminal, "MAIN MENU"));
  const std::string saved_path = terminal.working_directory() + "/FLEET001.ROM";
  FileInfo saved_header{};
  const EepromImage saved = rom_image(saved_path, &saved_header);
  EXPECT_EQ(file_contents(saved_path).size(), kRomFileSize);
  EXPECT_EQ(std::string_view(saved_header.name.data(), 5), "Hill ");

  // The file holds the edits over what the radio had.
  ProgramData in_file = kv570::testing::new_program();
  decode_image(saved, in_file);
  ProgramData on_radio = kv570::testing::new_program();
  decode_image(radio_before, on_radio);
  const ChannelData& edited = in_file.group.channels[0];
  EXPECT_EQ(edited.rx_frequency, uhf_count(450.125));
  EXPECT_EQ(edited.tx_frequency, uhf_count(455.125));
  EXPECT_EQ(edited.frequency_grid, 1);
  EXPECT_EQ(edited.rx_tone_type, 0);
  EXPECT_EQ(edited.rx_tone_code, 2);
  EXPECT_EQ(edited.tx_tone_type, 1);
  EXPECT_EQ(edited.tx_tone_code, 1);
  EXPECT_EQ(edited.tx_dcs_phase, 1);
  EXPECT_EQ(edited.selcall_enable, 1);
  EXPECT_EQ(edited.selcall_menu_number, 0);
  EXPECT_EQ(in_file.group.channels[1], on_radio.group.channels[1]);
  EXPECT_EQ(in_file.selcall.selcall_menu_count, 1);
  const auto& tx_id = in_file.selcall_menus[0].tx_id_number;
  EXPECT_EQ(std::string(tx_id.data(), ::strnlen(tx_id.data(), tx_id.size())), "12345");
  // Bytes the tool does not keep travel from the radio into the file.
  for (std::size_t a = 0; a < 8; ++a) EXPECT_EQ(saved[a], radio_before[a]) << "byte " << a;

  // ERASE PROGRAM: a new program without frequencies.
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Down", "Down", "Enter"}));
  ASSERT_NO_FATAL_FAILURE(wait_for(terminal, "Are You Sure (Y/N)?"));
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"y"}));
  ASSERT_NO_FATAL_FAILURE(wait_for(terminal, "MAIN MENU"));
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"F5"}));
  EXPECT_EQ(terminal.capture().row(5),
            row_with(2, "01  --------- --------- N ----- N -----  X   X   X   X   H   X   X  X  X   X "));

  // LOAD PROGRAM FROM DISK: the file is listed, chosen and loaded.
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Escape", "Up", "Up", "Up", "Enter"}));
  ASSERT_NO_FATAL_FAILURE(wait_for(terminal, "LOAD PROGRAM FROM DISK"));
  screen = terminal.capture();
  expect_text(screen, 7, 11, "FILE NAME");
  expect_text(screen, 7, 13, "FLEET001    ");
  expect_text(screen, 2, 25, "Esc = Back To Main Menu");
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Enter"}));
  screen = terminal.capture();
  expect_text(screen, 2, 23, "Input File Name(F1=NONAME,F2=INPUT,CURSOR KEYS=NEXT FILE)");
  expect_text(screen, 10, 24, "FLEET001");
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Enter"}));
  expect_text(terminal.capture(), 2, 23, "Are You Sure (Y/N)?");
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"y"}));
  ASSERT_NO_FATAL_FAILURE(wait_for(terminal, "NAME      : Hill"));
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Escape"}));

  // PROGRAM RADIO, recorded to see its last progress before the main menu returns.
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Up", "Up", "Enter"}));
  ASSERT_NO_FATAL_FAILURE(wait_for(terminal, "3. PRESS 'Y' TO BEGIN OR 'N' TO ABORT."));
  ASSERT_TRUE(terminal.start_recording());
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"y"}));
  ASSERT_NO_FATAL_FAILURE(wait_for(terminal, "MAIN MENU", kTransferLimit));
  const std::string recording = terminal.stop_recording();
  // The main menu is drawn from the top: its first item text starts what follows the write.
  const std::size_t menu_back = recording.find("INITIAL SETUP (MUST BE PERFORMED FIRST)");
  ASSERT_NE(menu_back, std::string::npos) << recording.size() << " bytes recorded";
  const TerminalCapture last_progress = replay(std::string_view(recording).substr(0, menu_back));
  expect_text(last_progress, 30, 7, "100 percent completed.");
  expect_text(last_progress, 34, 11, "DATA WRITING !!");
  ASSERT_NO_FATAL_FAILURE(quit(terminal));

  // The radio holds the file's program; its own initial area stays, but for
  // the data type and the two-tone multiplier.
  EepromImage radio_after{};
  ASSERT_NO_FATAL_FAILURE(desk.radio_after(radio_after));
  ASSERT_NE(saved[31], radio_before[31]) << "the check below would not tell blocks 0 to 3 apart";
  ASSERT_NE(saved[layout::kPatternMultiplier.at], radio_before[layout::kPatternMultiplier.at]);
  for (std::size_t a = 0; a < kImageSize; ++a) {
    const bool from_file = a >= kInitialAreaEnd || a == layout::kPatternMultiplier.at || a == layout::kDataType.at;
    EXPECT_EQ(radio_after[a], from_file ? saved[a] : radio_before[a]) << "byte " << a;
  }
}

// The image a new program made on `today` is written as, with the factory
// data typed on INITIAL SETUP.
EepromImage new_program_image(const CalendarDate& today) {
  ProgramData data{};
  set_new_program_counts(data);
  data.image.bytes.fill(0xFF);
  make_initial_defaults(data, today);
  make_program_defaults(data);
  data.initial.lot_number = 99;
  data.initial.serial_number = {0x65, 0x43, 0x21};
  encode_image(data, data.image);
  return data.image;
}

TEST(InitialSetupInTerminal, ProgramWritesAllBlocksWithTheNewLotAndSerialNumber) {
  // The program stamps the day it starts on: the test may see midnight pass.
  const EepromImage expected = new_program_image(SystemDateSource().today());
  // A radio whose every byte differs from what the program writes.
  EepromImage radio_before = expected;
  for (auto& byte : radio_before.bytes) byte ^= 0xA5;
  ProgramOnRadio desk;
  ASSERT_NO_FATAL_FAILURE(desk.connect(radio_before));
  TmuxTerminal& terminal = *desk.terminal;
  ASSERT_NO_FATAL_FAILURE(open_initial_setup(terminal));

  // LOT NUMBER wraps from 01 to 99; SERIAL NUMBER typed in full.
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Down", "Down", "Enter", "Left", "Enter", "Down", "Enter"}));
  ASSERT_NO_FATAL_FAILURE(type(terminal, "654321"));
  TerminalCapture screen = terminal.capture();
  expect_text(screen, 20, 8, "LOT NUMBER                   :   99");
  expect_text(screen, 20, 9, "SERIAL NUMBER                :   654321");

  // READ/PROGRAM INITIAL DATA: PROGRAM.
  ASSERT_NO_FATAL_FAILURE(
      keys(terminal, {"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Enter", "Right", "Enter"}));
  ASSERT_NO_FATAL_FAILURE(begin_transfer(terminal));
  ASSERT_NO_FATAL_FAILURE(wait_for(terminal, "READ/PROGRAM INITIAL DATA", kTransferLimit));
  screen = terminal.capture();
  expect_text(screen, 20, 16, "READ/PROGRAM INITIAL DATA        PROGRAM");
  expect_text(screen, 20, 8, "LOT NUMBER                   :   99");
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Escape"}));
  ASSERT_NO_FATAL_FAILURE(quit(terminal));
  const EepromImage expected_later = new_program_image(SystemDateSource().today());

  EepromImage radio_after{};
  ASSERT_NO_FATAL_FAILURE(desk.radio_after(radio_after));
  EXPECT_EQ(radio_after[layout::kLotNumber.at], 0x99);
  EXPECT_EQ(radio_after[layout::kSerialNumber.at], 0x65);
  EXPECT_EQ(radio_after[layout::kSerialNumber.at + 1], 0x43);
  EXPECT_EQ(radio_after[layout::kSerialNumber.at + 2], 0x21);
  for (std::size_t a = 0; a < kImageSize; ++a) {
    EXPECT_TRUE(radio_after[a] == expected[a] || radio_after[a] == expected_later[a])
        << "byte " << a << ": " << int{radio_after[a]} << " instead of " << int{expected[a]};
  }
}

TEST(InitialSetupInTerminal, VhfProgramIsRefusedByTheUhfRadio) {
  const EepromImage radio_before = customer_radio();
  ProgramOnRadio desk;
  ASSERT_NO_FATAL_FAILURE(desk.connect(radio_before));
  TmuxTerminal& terminal = *desk.terminal;
  ASSERT_NO_FATAL_FAILURE(open_initial_setup(terminal));

  // FREQUENCY RANGE: a key at the erase warning, then VHF.
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Down", "Down", "Down", "Down", "Enter"}));
  expect_text(terminal.capture(), 2, 22, "** WARNING ** ERASE CHANNEL DATA !! Press any key to continue ...");
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Space"}));
  expect_text(terminal.capture(), 2, 23, "Input Frequency Range(UHF,VHF)");
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Right", "Enter"}));
  const TerminalCapture screen = terminal.capture();
  expect_text(screen, 20, 10, "FREQUENCY RANGE              :   VHF");
  expect_text(screen, 20, 15, "RX DCS PHASE                 :   NORMAL");

  // PROGRAM RADIO (item 2, below INITIAL SETUP) in its ordinary mode.
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Escape", "Down", "Enter"}));
  ASSERT_NO_FATAL_FAILURE(begin_transfer(terminal));
  // The refusal comes before any block is sent; a program that wrote would end on the main menu.
  ASSERT_TRUE(terminal.wait_until(
      [](const TerminalCapture& now) { return now.contains("percent completed") || now.contains("Press any key"); },
      kTransferLimit));
  expect_text(terminal.capture(), 2, 22, "MODEL TYPE UNMATCH !! Press any key to continue ...");
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Enter"}));
  ASSERT_NO_FATAL_FAILURE(wait_for(terminal, "MAIN MENU"));
  ASSERT_NO_FATAL_FAILURE(quit(terminal));

  EepromImage radio_after{};
  ASSERT_NO_FATAL_FAILURE(desk.radio_after(radio_after));
  EXPECT_EQ(radio_after, radio_before);
}

}  // namespace
}  // namespace kv570::e2e
