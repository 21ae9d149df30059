// The terminal is given back as it was, however the program ends.

#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <sstream>

#include "e2e/tmux_driver.h"

namespace kv570::e2e {
namespace {

std::string file_text(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

struct Ending {
  const char* name;
  int signal_number;  // 0: quit with Esc and Y
  int exit_status;
};

TEST(TerminalRestore, TerminalModesAndScreenComeBackOnEveryWayOut) {
  const Ending endings[] = {
      {"quit", 0, 0},
      {"SIGINT", SIGINT, 128 + SIGINT},
      {"SIGTERM", SIGTERM, 128 + SIGTERM},
      {"SIGHUP", SIGHUP, 128 + SIGHUP},
      {"SIGQUIT", SIGQUIT, 128 + SIGQUIT},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    // The shell survives the signals (a handler, not "ignore", so the program
    // gets them with their default action), records the terminal modes before
    // and after the program and keeps the terminal open until Enter.
    TmuxTerminal terminal({"sh", "-c",
                           "trap true INT TERM HUP QUIT; ulimit -c 0; stty -g > modes-before; \"$0\"; "
                           "echo $? > status; stty -g > modes-after; echo The program has ended.; read line",
                           kv570_path()});
    ASSERT_EQ(terminal.error(), "");
    ASSERT_TRUE(terminal.wait_for_text("MAIN MENU"));
    ASSERT_TRUE(terminal.wait_until_still());
    if (ending.signal_number == 0) {
      ASSERT_TRUE(terminal.press("Escape"));
      ASSERT_TRUE(terminal.send_key("y"));
    } else {
      ASSERT_TRUE(terminal.signal_foreground(ending.signal_number));
    }
    ASSERT_TRUE(terminal.wait_for_text("The program has ended.")) << terminal.capture().text();
    const TerminalCapture screen = terminal.capture();
    EXPECT_FALSE(screen.contains("MAIN MENU")) << "still on the program's screen:\n" << screen.text();
    EXPECT_TRUE(screen.cursor_visible);
    ASSERT_TRUE(terminal.send_key("Enter"));
    ASSERT_EQ(terminal.wait_for_exit(), 0);

    const std::string folder = terminal.working_directory();
    EXPECT_EQ(file_text(folder + "/status"), std::to_string(ending.exit_status) + "\n");
    EXPECT_NE(file_text(folder + "/modes-before"), "");
    EXPECT_EQ(file_text(folder + "/modes-after"), file_text(folder + "/modes-before"));
  }
}

TEST(TerminalRestore, StoppedWithCtrlZAndResumedItTakesKeysAgain) {
  // An interactive shell with job control, as the user has it.
  TmuxTerminal terminal({"sh", "-i"}, {.environment = {"LC_ALL=C.UTF-8", "ENV=", "PS1=$ "}});
  ASSERT_EQ(terminal.error(), "");
  ASSERT_TRUE(terminal.wait_for_text("$"));
  ASSERT_TRUE(terminal.send_text("'" + kv570_path() + "'"));
  ASSERT_TRUE(terminal.send_key("Enter"));
  ASSERT_TRUE(terminal.wait_for_text("MAIN MENU"));
  ASSERT_TRUE(terminal.wait_until_still());

  ASSERT_TRUE(terminal.send_key("C-z"));
  ASSERT_TRUE(terminal.wait_for_text("Stopped")) << terminal.capture().text();
  EXPECT_FALSE(terminal.capture().contains("MAIN MENU"));
  ASSERT_TRUE(terminal.send_text("fg"));
  ASSERT_TRUE(terminal.send_key("Enter"));
  ASSERT_TRUE(terminal.wait_for_text("MAIN MENU"));
  ASSERT_TRUE(terminal.wait_until_still());

  // The cursor keys are keys again, not Esc and letters.
  ASSERT_TRUE(terminal.press("Down"));
  const TerminalCapture screen = terminal.capture();
  EXPECT_FALSE(screen.contains("Are You Sure")) << screen.text();
  EXPECT_EQ(screen.look(24, 7), (CellLook{7, 4, true})) << screen.text();
}

}  // namespace
}  // namespace kv570::e2e
