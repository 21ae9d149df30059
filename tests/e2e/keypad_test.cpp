// The numeric pad in a real terminal whose description names the pad's keys
// (xterm's), typing into the program's fields as the main keyboard would.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "e2e/terminal_steps.h"
#include "e2e/tmux_driver.h"

namespace kv570::e2e {
namespace {

constexpr int kEntryColumn = 10;
constexpr int kEntryRow = 24;
constexpr int kSerialNumberRow = 9;

TerminalOptions xterm() { return {.terminal_type = "xterm-256color"}; }

void start(TmuxTerminal& terminal) {
  ASSERT_EQ(terminal.error(), "");
  ASSERT_TRUE(terminal.wait_for_text("MAIN MENU")) << terminal.capture().text();
  ASSERT_TRUE(terminal.wait_until_still());
}

std::string entry_line(TmuxTerminal& terminal, int length) {
  return terminal.capture().text_at(kEntryColumn, kEntryRow, length);
}

std::string serial_number(TmuxTerminal& terminal) {
  return terminal.capture().text_at(20, kSerialNumberRow, 39);
}

TEST(NumericPadInXterm, DigitsPlusAndMinusEditTheSerialNumber) {
  TmuxTerminal terminal({kv570_path()}, xterm());
  ASSERT_NO_FATAL_FAILURE(start(terminal));
  // INITIAL SETUP, through its warning, to SERIAL NUMBER; pad Enter opens the field.
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Up", "KPEnter", "y"}));
  ASSERT_TRUE(terminal.wait_for_text("READ/PROGRAM INITIAL DATA")) << terminal.capture().text();
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Down", "Down", "Down", "KPEnter"}));
  ASSERT_EQ(entry_line(terminal, 6), "000000");

  // The sixth digit fills the field and accepts it.
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"KP0", "KP1", "KP2", "KP3", "KP4", "KP5"}));
  EXPECT_EQ(serial_number(terminal), "SERIAL NUMBER                :   012345");

  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"KPEnter", "KP6", "KP7", "KP8", "KP9"}));
  EXPECT_EQ(entry_line(terminal, 6), "678945");
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"KP+"}));
  EXPECT_EQ(entry_line(terminal, 6), "678946");
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"KP-", "KP-"}));
  EXPECT_EQ(entry_line(terminal, 6), "678944");
  // Not digits: a number field takes them no more than from the main keyboard.
  for (const char* key : {"KP.", "KP*", "KP/"}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(terminal.press(key));
    EXPECT_EQ(entry_line(terminal, 7), "678944 ");
  }
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"KPEnter"}));
  EXPECT_EQ(serial_number(terminal), "SERIAL NUMBER                :   678944");
}

TEST(NumericPadInXterm, EveryPadCharacterTypesIntoATextField) {
  TmuxTerminal terminal({kv570_path()}, xterm());
  ASSERT_NO_FATAL_FAILURE(start(terminal));
  // SAVE PROGRAM TO DISK, its FILE NAME field.
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"Down", "Down", "Down", "Enter", "Enter"}));
  ASSERT_TRUE(terminal.wait_for_text("Input File Name(MAX 8 CHARACTERS)")) << terminal.capture().text();
  ASSERT_NO_FATAL_FAILURE(keys(terminal, {"KP8", "KP.", "KP+", "KP-", "KP*", "KP/"}));
  EXPECT_EQ(entry_line(terminal, 8), "8.+-*/  ");
}

}  // namespace
}  // namespace kv570::e2e
