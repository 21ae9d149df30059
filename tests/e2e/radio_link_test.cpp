// READ RADIO and PROGRAM RADIO of the real program in a real terminal,
// against the radio simulator program on a pseudo-terminal.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "codec/codec.h"
#include "e2e/tmux_driver.h"
#include "files/rom_format.h"
#include "support/file_contents.h"
#include "support/program_fixture.h"
#include "support/radio_sim_process.h"

namespace kv570::e2e {
namespace {

using kv570::testing::RadioSimProcess;

TerminalOptions on_port(const std::string& device) { return {.environment = {"LC_ALL=C.UTF-8", "KV570_COM1=" + device}}; }

// Main menu item 2 (PROGRAM RADIO) is selected at start, item 3 (READ RADIO) one down.
void run_item(TmuxTerminal& terminal, const char* move) {
  if (move) {
    ASSERT_TRUE(terminal.press(move));
  }
  ASSERT_TRUE(terminal.press("Enter"));
  ASSERT_TRUE(terminal.wait_for_text("3. PRESS 'Y' TO BEGIN OR 'N' TO ABORT.")) << terminal.capture().text();
  ASSERT_TRUE(terminal.press("y"));
}

using kv570::testing::file_contents;

TEST(RadioLink, ReadThenProgramLeavesTheRadioAsItWas) {
  ProgramData on_radio = kv570::testing::new_program();
  on_radio.group.channels[0].rx_frequency = 1000;
  on_radio.group.channels[0].tx_frequency = 1200;
  on_radio.common.scan_speed = 10;
  encode_image(on_radio, on_radio.image);
  // Named by process, so runs side by side do not meet; removed at the end.
  const std::string prefix = ::testing::TempDir() + "kv570-link-" + std::to_string(::getpid());
  const std::string rom = prefix + "-radio.ROM";
  const std::string saved = prefix + "-saved.ROM";
  std::ofstream(rom, std::ios::binary) << write_rom_file({2024, 5, 6}, on_radio.file_info, on_radio.image);

  RadioSimProcess sim(binary_path("kv570-radio-sim"), {"--rom", rom, "--save", saved});
  ASSERT_FALSE(sim.device.empty());
  TmuxTerminal terminal({kv570_path()}, on_port(sim.device));
  ASSERT_EQ(terminal.error(), "");
  ASSERT_TRUE(terminal.wait_for_text("MAIN MENU"));
  ASSERT_TRUE(terminal.wait_until_still());

  // Each transfer ends on the main menu, whatever pauses it made on the way.
  run_item(terminal, "Down");  // READ RADIO
  ASSERT_TRUE(terminal.wait_for_text("MAIN MENU", 120s)) << terminal.capture().text();
  run_item(terminal, "Up");  // PROGRAM RADIO
  ASSERT_TRUE(terminal.wait_for_text("MAIN MENU", 120s)) << terminal.capture().text();
  ASSERT_TRUE(terminal.press("Escape"));
  ASSERT_TRUE(terminal.press("y"));
  EXPECT_EQ(terminal.wait_for_exit(), 0);

  ASSERT_EQ(sim.stop(), 0);
  RomText date{};
  FileInfo info{};
  EepromImage written{};
  const std::string saved_text = file_contents(saved);
  std::remove(rom.c_str());
  std::remove(saved.c_str());
  ASSERT_EQ(read_rom_file(saved_text, date, info, written), ROM_READ_OK);
  EXPECT_EQ(written, on_radio.image);
}

TEST(RadioLink, FailuresAreShownWithTheirMessages) {
  struct Case {
    const char* name;
    std::vector<std::string> simulator;  // empty: no radio at all
    const char* move;  // to the item from PROGRAM RADIO
    const char* message;
    const char* entry_line;  // what row 24 tells, or nullptr
  };
  const Case cases[] = {
      {"another model", {"--mismatch", "14"}, nullptr, "MODEL TYPE UNMATCH !! Press any key to continue ...", nullptr},
      {"erased radio", {"--erased-initial"}, "Down", "EEPROM READ ERROR  !! Press any key to continue ...", nullptr},
      {"no device", {}, "Down", "EEPROM READ ERROR  !! Press any key to continue ...",
       "Cannot open /dev/kv570-absent-port: no such device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<RadioSimProcess> sim;
    std::string device = "/dev/kv570-absent-port";
    if (!c.simulator.empty()) {
      sim = std::make_unique<RadioSimProcess>(binary_path("kv570-radio-sim"), c.simulator);
      ASSERT_FALSE(sim->device.empty());
      device = sim->device;
    }
    TmuxTerminal terminal({kv570_path()}, on_port(device));
    ASSERT_EQ(terminal.error(), "");
    ASSERT_TRUE(terminal.wait_for_text("MAIN MENU"));
    ASSERT_TRUE(terminal.wait_until_still());
    run_item(terminal, c.move);
    EXPECT_TRUE(terminal.wait_for_text(c.message, 120s));
    const TerminalCapture screen = terminal.capture();
    EXPECT_EQ(screen.text_at(2, 22, static_cast<int>(std::string_view(c.message).size())), c.message) << screen.text();
    if (c.entry_line) {
      EXPECT_EQ(screen.text_at(2, 24, static_cast<int>(std::string_view(c.entry_line).size())), c.entry_line);
    }
    ASSERT_TRUE(terminal.press("Enter"));
    EXPECT_TRUE(terminal.capture().contains("MAIN MENU"));
  }
}

}  // namespace
}  // namespace kv570::e2e
