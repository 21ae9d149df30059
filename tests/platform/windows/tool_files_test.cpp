/*
 * Checks creating, appending, replacing, size-limited reading and line ends on Windows through the
 * declarations that tool/tool_files.h brings in. The expectations are those of the tests with the
 * same names for files/named_files.h, so a change to a result or a failure text has to be made in
 * both.
 */
#include "tool/tool_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/platform.h"
#include "tool/tool_fixture.h"

namespace kv570 {
namespace {

using testing::ToolFixture;

TEST(WindowsToolFiles, NewFilesAreNeverOverwrittenAndFailuresAreInTheCLibrarysWords) {
  ToolFixture f;
  std::string failure;
  const std::string name = f.path("KV570-000042-20240506-140233.ROM");
  EXPECT_EQ(create_new_file(name, "first", failure), FILE_CREATED);
  // The second call must not touch the file: FILE_EXISTS is returned and the contents stay first.
  EXPECT_EQ(create_new_file(name, "second", failure), FILE_EXISTS);
  EXPECT_EQ(testing::file_contents(name), "first");
  const std::string missing = f.path("no-such-folder/X.ROM");
  EXPECT_EQ(create_new_file(missing, "x", failure), FILE_NOT_CREATED);
  EXPECT_EQ(failure, missing + ": no such file or directory");
  EXPECT_TRUE(append_to_file(f.path("JOB.LOG"), "one\n", failure)) << failure;
  // Goes after the first line instead of starting the log again.
  EXPECT_TRUE(append_to_file(f.path("JOB.LOG"), "two\n", failure)) << failure;
  // A text file of Windows: its lines end in CR LF.
  EXPECT_EQ(testing::file_contents(f.path("JOB.LOG")), "one\r\ntwo\r\n");
}

TEST(WindowsToolFiles, ReplacementLeavesOnlyTheCompleteFileAndKeepsReadOnlyFiles) {
  ToolFixture f;
  const std::string name = f.path("OUT.ROM");
  std::string failure;
  ASSERT_TRUE(replace_file(name, "old", failure)) << failure;
  // The first call created the file; this one goes over an existing file.
  ASSERT_TRUE(replace_file(name, "new", failure)) << failure;
  EXPECT_EQ(testing::file_contents(name), "new");
  // Counts the folder's entries: anything left over from the two replacements would make it more
  // than 1.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.folder), std::filesystem::directory_iterator()), 1);
  EXPECT_FALSE(replace_file(f.path("no-such-folder/OUT.ROM"), "x", failure));

  std::filesystem::permissions(name, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
  EXPECT_FALSE(replace_file(name, "newer", failure));
  // Read-only is refused in the C library's words, after the full path.
  EXPECT_EQ(failure, name + ": permission denied");
  EXPECT_EQ(testing::file_contents(name), "new");
  std::filesystem::permissions(name, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);

  std::string contents;
  EXPECT_FALSE(read_small_file(f.folder, 100, contents, failure));  // a folder is no file
  // Three bytes fit a limit of exactly 3; the next line's limit of 2 refuses the file.
  EXPECT_TRUE(read_small_file(name, 3, contents, failure));
  EXPECT_FALSE(read_small_file(name, 2, contents, failure));
}

// Text with LF and with CR LF line ends (as the channel CSV has them) gets
// one CR LF a line, in a text stream as in a binary one.
TEST(WindowsToolFiles, TextWritesEachLineEndOnce) {
  ToolFixture f;
  for (const char* mode : {"w", "wb"}) {
    SCOPED_TRACE(mode);
    const std::string name = f.path("OUT.TXT");
    std::FILE* out = std::fopen(name.c_str(), mode);
    ASSERT_NE(out, nullptr);
    std::fputs("before\n", out);
    // The input mixes both line ends: CR LF must not gain a second CR, and the two LF after show
    // must become two CR LF.
    write_text(out, "CHANNEL,RX\r\n1,450.00000\r\nshow\n\n");
    std::fputs("after\n", out);
    std::fclose(out);
    // The second letter of the mode tells wb from w; in w it is the terminating zero.
    const std::string before_and_after = mode[1] == 'b' ? "\n" : "\r\n";
    EXPECT_EQ(testing::file_contents(name),
              "before" + before_and_after + "CHANNEL,RX\r\n1,450.00000\r\nshow\r\n\r\nafter" + before_and_after);
  }
}

}  // namespace
}  // namespace kv570
