/*
 * Checks the file operations on real files in a fixture folder: naming and creating backups,
 * replacing a file, appending to a log, opening a trace and reading with a size limit. The tests
 * look at the disk afterwards as well as at the returned result, because contents, leftover files
 * and permission bits must be right after both success and failure. Failures are also expected to
 * give a reason through the failure string.
 */
#include "tool/tool_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "support/file_size_limit.h"
#include "tool/tool_fixture.h"

namespace kv570 {
namespace {

using testing::ToolFixture;

TEST(ToolFiles, BackupNamesAreTimeStampedAndNeverOverwriteAFile) {
  std::tm moment{};
  // std::tm counts years from 1900 and months from 0, so 124 and 4 mean May 2024.
  moment.tm_year = 124;
  moment.tm_mon = 4;
  moment.tm_mday = 6;
  moment.tm_hour = 14;
  moment.tm_min = 2;
  moment.tm_sec = 33;
  EXPECT_EQ(backup_file_name(123456, moment, 1), "KV570-123456-20240506-140233.ROM");
  // The serial number is padded to six digits. The last argument appears as a suffix here, while 1
  // adds none, so a name taken within the same second can be avoided with a higher number.
  EXPECT_EQ(backup_file_name(42, moment, 3), "KV570-000042-20240506-140233-3.ROM");

  ToolFixture f;
  std::string failure;
  const std::string name = f.path(backup_file_name(42, moment, 1));
  EXPECT_EQ(create_new_file(name, "first", failure), FILE_CREATED);
  // A taken name has its own result, distinct from FILE_NOT_CREATED, so a caller can tell a clash
  // from a folder that cannot be written.
  EXPECT_EQ(create_new_file(name, "second", failure), FILE_EXISTS);
  EXPECT_EQ(testing::file_contents(name), "first");
  EXPECT_EQ(create_new_file(f.path("no-such-folder/X.ROM"), "x", failure), FILE_NOT_CREATED);
  EXPECT_NE(failure.find("no such file or directory"), std::string::npos);
}

TEST(ToolFiles, ReplacementKeepsTheOldFileUntilTheNewOneIsComplete) {
  ToolFixture f;
  const std::string name = f.path("OUT.ROM");
  std::string failure;
  ASSERT_TRUE(replace_file(name, "old", failure)) << failure;
  // 0640 differs from the 0600 a new file gets, so the check below proves that the replacement
  // took over the old file's mode.
  ASSERT_EQ(::chmod(name.c_str(), 0640), 0);
  ASSERT_TRUE(replace_file(name, "new", failure)) << failure;
  EXPECT_EQ(testing::file_contents(name), "new");
  struct stat st {};
  ASSERT_EQ(::stat(name.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_FALSE(replace_file(f.path("no-such-folder/OUT.ROM"), "x", failure));

  std::string contents;
  EXPECT_FALSE(read_small_file(f.folder, 100, contents, failure));  // a folder is no file
  // The limit is inclusive: "new" is three bytes, so 3 accepts it and 2 refuses it.
  EXPECT_TRUE(read_small_file(name, 3, contents, failure));
  EXPECT_FALSE(read_small_file(name, 2, contents, failure));
}

// Past the file-size limit every write fails with its reason and leaves no
// file cut short: no temporary file, no backup under its name, no part of a
// log line.
TEST(ToolFiles, PastTheFileSizeLimitNothingIsLeftCutShort) {
  const std::string program(kRomFileSize, 'n');
  // With 1000 bytes already in the log, a limit of 1024 leaves room for 24 of the 100 to be
  // appended. A part of the line can therefore reach the disk and must be taken back.
  const std::string old_log(1000, 'l');
  struct Case {
    const char* what;
    std::function<bool(const std::string&, std::string&)> write;  // in the folder given
  };
  const Case cases[] = {
      {"a new file", [&](const std::string& folder, std::string& failure) {
         return replace_file(folder + "/OUT.ROM", program, failure);
       }},
      {"a replaced file", [&](const std::string& folder, std::string& failure) {
         return replace_file(folder + "/OLD.ROM", program, failure);
       }},
      {"a backup", [&](const std::string& folder, std::string& failure) {
         return create_new_file(folder + "/KV570-000001.ROM", program, failure) == FILE_CREATED;
       }},
      {"a job log line", [&](const std::string& folder, std::string& failure) {
         return append_to_file(folder + "/OLD.LOG", std::string(100, 'x'), failure);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ToolFixture f;
    // The temporary stream is closed at the end of the statement, so the old contents are on disk
    // before the limit applies.
    std::ofstream(f.path("OLD.ROM"), std::ios::binary) << "old";
    std::ofstream(f.path("OLD.LOG"), std::ios::binary) << old_log;
    std::string failure;
    bool written;
    {
      // The inner block confines the limit to the write being tested; the checks run after it.
      const testing::FileSizeLimit limit(1024);
      written = c.write(f.folder, failure);
    }
    EXPECT_FALSE(written);
    EXPECT_NE(failure.find("file too large"), std::string::npos) << failure;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(f.folder)) left.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted before the comparison. The exact
    // list then exposes a leftover temporary file as well as a partial OUT.ROM or backup.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"OLD.LOG", "OLD.ROM"}));
    EXPECT_EQ(testing::file_contents(f.path("OLD.ROM")), "old");
    EXPECT_EQ(testing::file_contents(f.path("OLD.LOG")), old_log);
  }
}

// Read output, backups, job logs and traces hold customers' data: new files
// are owner-only whatever the user's mask; a file that exists keeps its mode.
TEST(ToolFiles, NewFilesAreOwnerOnlyAndOldOnesKeepTheirMode) {
  const struct {
    const char* name;
    bool (*write)(const std::string& path);
    bool replaces;  // may be given an existing file
  } writers[] = {
      {"replace", [](const std::string& p) { std::string f; return replace_file(p, "x", f); }, true},
      {"create", [](const std::string& p) { std::string f; return create_new_file(p, "x", f) == FILE_CREATED; }, false},
      {"append", [](const std::string& p) { std::string f; return append_to_file(p, "x", f); }, true},
      {"trace",
       [](const std::string& p) {
         std::string f;
         // The trace file is handed back open, so the caller closes it; the other writers finish
         // their file themselves.
         std::FILE* file = open_trace_file(p, f);
         return file != nullptr && std::fclose(file) == 0;
       },
       true},
  };
  // Under mask 022 a file created with the usual 0666 would end up as 0644, so finding 0600 shows
  // that the writer asks for owner-only access itself.
  const mode_t mask = ::umask(022);
  for (const auto& w : writers) {
    SCOPED_TRACE(w.name);
    ToolFixture f;
    const std::string name = f.path("NEW.ROM");
    ASSERT_TRUE(w.write(name));
    struct stat st {};
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // create_new_file refuses an existing name, so it has no second round.
    if (!w.replaces) continue;
    // 0644 is wider than the mode of a new file, so a writer that reset the mode to 0600 would be
    // caught.
    ASSERT_EQ(::chmod(name.c_str(), 0644), 0);
    ASSERT_TRUE(w.write(name));
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
  }
  ::umask(mask);
}

}  // namespace
}  // namespace kv570
