/*
 * Checks that a signal arriving in the middle of a file write still ends the process by that
 * signal, after the note is logged and the message printed, and leaves no temporary file. Each
 * case runs write_interrupted in a death-test child, where a small file-size limit makes the write
 * itself set off the interruption. The parent then inspects the folder in which the child worked.
 */
#include "files/interruption.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files/named_files.h"
#include "tool/tool_fixture.h"

namespace kv570 {
namespace {

using testing::ToolFixture;

// A handler is passed only its own signal number, here SIGXFSZ, so the signal to raise reaches it
// through this global.
volatile sig_atomic_t g_interruption = 0;

// The interruption arrives while the file is being written: the write goes
// past the file-size limit, and the signal of that raises the interruption.
void interrupt_now(int) { ::raise(g_interruption); }

void write_interrupted(int signal_number, bool replace, const std::string& path, const std::string& log) {
  g_interruption = signal_number;
  put_in_order_when_interrupted();
  set_interruption_note(log, "radio 1 interrupted\n", "kv570-tool: interrupted after 3 blocks\n");
  struct sigaction action {};
  action.sa_handler = interrupt_now;
  // With an empty mask the raised signal is not held back until the handler returns; it strikes
  // while the write is still under way.
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGXFSZ, &action, nullptr);
  // The 4096 bytes cannot fit under 100, but the 20-byte log note can, so the limit stops the file
  // and not the note.
  const rlimit limit{100, 100};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  const std::string contents(4096, 'x');
  std::string failure;
  if (replace) {
    replace_file(path, contents, failure);
  } else {
    create_new_file(path, contents, failure);
  }
}

TEST(InterruptionDeathTest, AnInterruptedWriteLeavesNoTemporaryFile) {
  const struct {
    int signal_number;
    bool replace;  // replace_file (read OUT, apply), else create_new_file (backups)
  } cases[] = {{SIGINT, true}, {SIGTERM, true}, {SIGHUP, true}, {SIGINT, false}, {SIGTERM, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.signal_number)) + (c.replace ? ", replacing" : ", creating"));
    ToolFixture f;
    const std::string path = f.path("OUT.ROM");
    const std::string log = f.path("JOB.LOG");
    if (c.replace) std::filesystem::copy_file(f.save("OLD.ROM", testing::dealer_program()), path);
    // The limit and the handlers stay in the child, so the parent's later cases and checks run
    // without them.
    EXPECT_EXIT(write_interrupted(c.signal_number, c.replace, path, log), ::testing::KilledBySignal(c.signal_number),
                "kv570-tool: interrupted after 3 blocks");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(f.folder)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    const std::vector<std::string> left =
        c.replace ? std::vector<std::string>{"JOB.LOG", "OLD.ROM", "OUT.ROM"} : std::vector<std::string>{"JOB.LOG"};
    EXPECT_EQ(names, left);
    if (c.replace) {
      EXPECT_EQ(testing::file_contents(path), testing::file_contents(f.path("OLD.ROM")));
    }
    EXPECT_EQ(testing::file_contents(log), "radio 1 interrupted\n");
  }
}

}  // namespace
}  // namespace kv570
