#include "files/interruption.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tool/tool_fixture.h"

namespace kv570 {
namespace {

using testing::ToolFixture;

// What an interruption finds: the files noted and not yet forgotten go, the
// note in force reaches the job log, a cleared note leaves nothing.
TEST(Interruption, RemovesTheNotedFilesAndLogsTheNoteInForce) {
  ToolFixture f;
  const std::string written = f.path(".OUT.ROM.1");
  const std::string renamed = f.path(".BACKUP.ROM.2");
  const std::string log = f.path("JOB.LOG");
  for (const std::string& name : {written, renamed}) std::ofstream(name, std::ios::binary) << "part of a program";
  std::ofstream(log, std::ios::binary) << "earlier line\n";
  note_temporary_file(written);
  note_temporary_file(renamed);
  forget_temporary_file(renamed);  // given its name: it is the user's now
  set_interruption_note(log, "first note\n", "");
  set_interruption_note(log, "radio 1 interrupted\n", "");

  put_in_order_now();
  EXPECT_FALSE(std::filesystem::exists(written));
  EXPECT_TRUE(std::filesystem::exists(renamed));
  EXPECT_EQ(testing::file_contents(log), "earlier line\nradio 1 interrupted\n");

  forget_temporary_file(written);
  clear_interruption_note();
  put_in_order_now();
  EXPECT_EQ(testing::file_contents(log), "earlier line\nradio 1 interrupted\n");
}

// Radios written at once each leave their own note: all reach the job log,
// in port order whatever order they were set in, and a port's cleared note
// leaves the others.
TEST(Interruption, EachPortsNoteIsLoggedInPortOrder) {
  ToolFixture f;
  const std::string log = f.path("JOB.LOG");
  set_interruption_note(log, "port 3 interrupted\n", "", 2);
  set_interruption_note(log, "port 1 interrupted\n", "", 0);
  set_interruption_note(log, "port 2 done\n", "", 1);
  clear_interruption_note(1);
  put_in_order_now();
  EXPECT_EQ(testing::file_contents(log), "port 1 interrupted\nport 3 interrupted\n");
  clear_interruption_note(0);
  clear_interruption_note(2);
}

}  // namespace
}  // namespace kv570
