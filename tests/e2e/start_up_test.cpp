// The program's start before the main menu: the option word and the terminal it needs.

#include <gtest/gtest.h>

#include "e2e/tmux_driver.h"

namespace kv570::e2e {
namespace {

// The usage text belongs on standard output and the status is 1, while the refusals tested below
// end with 2. Both output streams are pipes here, so the option word has to be judged before the
// terminal is asked for; otherwise this run would end like the next one.
TEST(StartUp, BadOptionWordPrintsTheUsageTextAndExitsOne) {
  const ProgramRun run = run_to_completion({kv570_path(), "-X"});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.standard_output,
            "Usage: kv570 [option[type][port]]\n"
            "    option = - or /: option command\n"
            "      type = C     : color      monitor\n"
            "             M     : monochrome monitor\n"
            "      port = 1     : COM1\n"
            "             2     : COM2\n"
            "    default= KV570 -C1 :color monitor & COM1\n");
  EXPECT_EQ(run.standard_error, "");
}

TEST(StartUp, WithoutATerminalItStopsWithAMessage) {
  // Output and error are pipes and input is /dev/null, so none of the three is a terminal.
  const ProgramRun run = run_to_completion({kv570_path()}, {"TERM=xterm"});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.standard_output, "");
  EXPECT_EQ(run.standard_error, "kv570: standard input and output must be a terminal\n");
}

TEST(StartUp, TerminalSmallerThan80By25IsRefusedBeforeAnythingIsDrawn) {
  struct Size {
    int columns;
    int rows;
  };
  // 80 x 24 lacks just a row and 79 x 30 just a column, so each limit is tried on its own; 70 x 20
  // fails both.
  for (const Size size : {Size{70, 20}, Size{80, 24}, Size{79, 30}}) {
    const std::string name = std::to_string(size.columns) + " x " + std::to_string(size.rows);
    SCOPED_TRACE(name);
    TmuxTerminal terminal({kv570_path()}, {.columns = size.columns, .rows = size.rows});
    ASSERT_EQ(terminal.error(), "");
    EXPECT_EQ(terminal.wait_for_exit(), 2);
    // tmux may show what the program wrote a moment after it has ended.
    const std::string refusal = "kv570: the terminal is " + name + "; kv570 needs at least 80 x 25";
    EXPECT_TRUE(terminal.wait_for_text(refusal)) << terminal.capture().text();
    const TerminalCapture screen = terminal.capture();
    EXPECT_FALSE(screen.contains("MAIN MENU")) << screen.text();
  }
}

TEST(StartUp, UnknownTerminalTypeIsRefused) {
  // tmux sets TERM for its pane itself, so env has to replace it inside the pane.
  TmuxTerminal terminal({"env", "TERM=no-such-terminal", kv570_path()});
  ASSERT_EQ(terminal.error(), "");
  EXPECT_EQ(terminal.wait_for_exit(), 2);
  EXPECT_TRUE(terminal.wait_for_text("kv570: the terminal type \"no-such-terminal\" is not known"));
}

}  // namespace
}  // namespace kv570::e2e
