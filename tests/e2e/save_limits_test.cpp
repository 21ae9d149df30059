// SAVE PROGRAM TO DISK of the real program where the file cannot be written.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/tmux_driver.h"

namespace kv570::e2e {
namespace {

// Under `ulimit -f 2` (1024 bytes) the write fails as on a full disk: the
// message, no file left behind, and the program goes on to its usual end.
TEST(SaveInTerminal, PastTheFileSizeLimitSaveReportsAndTheProgramGoesOn) {
  TmuxTerminal terminal({"sh", "-c", "ulimit -f 2 && exec \"$0\"", kv570_path()});
  ASSERT_EQ(terminal.error(), "");
  ASSERT_TRUE(terminal.wait_for_text("MAIN MENU"));
  ASSERT_TRUE(terminal.wait_until_still());
  // From PROGRAM RADIO, where the bar starts, to SAVE PROGRAM TO DISK.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(terminal.press("Down"));
  ASSERT_TRUE(terminal.press("Enter"));
  ASSERT_TRUE(terminal.wait_for_text("SAVE PROGRAM TO DISK")) << terminal.capture().text();
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(terminal.press("Down"));
  ASSERT_TRUE(terminal.press("Enter"));
  ASSERT_TRUE(terminal.send_key("y"));
  ASSERT_TRUE(terminal.wait_for_text("INSUFFICIENT DISK SPACE !! Press any key to continue ..."))
      << terminal.capture().text();

  // The folder holds the terminal's own files only.
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(terminal.working_directory())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("tmux.", 0) != 0) left.push_back(name);
  }
  EXPECT_EQ(left, std::vector<std::string>{}) << "a file was left behind";

  ASSERT_TRUE(terminal.press("Enter"));
  ASSERT_TRUE(terminal.press("Escape"));
  ASSERT_TRUE(terminal.wait_for_text("MAIN MENU"));
  ASSERT_TRUE(terminal.press("Escape"));
  ASSERT_TRUE(terminal.send_key("y"));
  EXPECT_EQ(terminal.wait_for_exit(), 0);
}

}  // namespace
}  // namespace kv570::e2e
