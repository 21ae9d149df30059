#include "files/named_files.h"
#include "tool/tool_program_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "support/file_size_limit.h"
#include "tool/channel_csv.h"
#include "tool/tool_fixture.h"

namespace kv570 {
namespace {

using testing::ToolFixture;

TEST(NamedFiles, BackupNamesAreTimeStampedAndNeverOverwriteAFile) {
  std::tm moment{};
  moment.tm_year = 124;
  moment.tm_mon = 4;
  moment.tm_mday = 6;
  moment.tm_hour = 14;
  moment.tm_min = 2;
  moment.tm_sec = 33;
  EXPECT_EQ(backup_file_name(123456, moment, 1), "KV570-123456-20240506-140233.ROM");
  EXPECT_EQ(backup_file_name(42, moment, 3), "KV570-000042-20240506-140233-3.ROM");

  ToolFixture f;
  std::string failure;
  const std::string name = f.path(backup_file_name(42, moment, 1));
  EXPECT_EQ(create_new_file(name, "first", failure), FILE_CREATED);
  EXPECT_EQ(create_new_file(name, "second", failure), FILE_EXISTS);
  EXPECT_EQ(testing::file_contents(name), "first");
  EXPECT_EQ(create_new_file(f.path("no-such-folder/X.ROM"), "x", failure), FILE_NOT_CREATED);
  EXPECT_NE(failure.find("no such file or directory"), std::string::npos);
}

TEST(NamedFiles, ReplacementKeepsTheOldFileUntilTheNewOneIsComplete) {
  ToolFixture f;
  const std::string name = f.path("OUT.ROM");
  std::string failure;
  ASSERT_TRUE(replace_file(name, "old", failure)) << failure;
  ASSERT_EQ(::chmod(name.c_str(), 0640), 0);
  ASSERT_TRUE(replace_file(name, "new", failure)) << failure;
  EXPECT_EQ(testing::file_contents(name), "new");
  struct stat st {};
  ASSERT_EQ(::stat(name.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_FALSE(replace_file(f.path("no-such-folder/OUT.ROM"), "x", failure));

  std::string contents;
  EXPECT_FALSE(read_small_file(f.folder, 100, contents, failure));  // a folder is no file
  EXPECT_TRUE(read_small_file(name, 3, contents, failure));
  EXPECT_FALSE(read_small_file(name, 2, contents, failure));
}

// Past the file-size limit every write fails with its reason and leaves no
// file cut short: no temporary file, no backup under its name, no part of a
// log line.
TEST(NamedFiles, PastTheFileSizeLimitNothingIsLeftCutShort) {
  const std::string program(kRomFileSize, 'n');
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
    std::ofstream(f.path("OLD.ROM"), std::ios::binary) << "old";
    std::ofstream(f.path("OLD.LOG"), std::ios::binary) << old_log;
    std::string failure;
    bool written;
    {
      const testing::FileSizeLimit limit(1024);
      written = c.write(f.folder, failure);
    }
    EXPECT_FALSE(written);
    EXPECT_NE(failure.find("file too large"), std::string::npos) << failure;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(f.folder)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"OLD.LOG", "OLD.ROM"}));
    EXPECT_EQ(testing::file_contents(f.path("OLD.ROM")), "old");
    EXPECT_EQ(testing::file_contents(f.path("OLD.LOG")), old_log);
  }
}

// Read output, backups, job logs and traces hold customers' data: new files
// are owner-only whatever the user's mask; a file that exists keeps its mode.
TEST(NamedFiles, NewFilesAreOwnerOnlyAndOldOnesKeepTheirMode) {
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
         std::FILE* file = open_trace_file(p, f);
         return file != nullptr && std::fclose(file) == 0;
       },
       true},
  };
  const mode_t mask = ::umask(022);
  for (const auto& w : writers) {
    SCOPED_TRACE(w.name);
    ToolFixture f;
    const std::string name = f.path("NEW.ROM");
    ASSERT_TRUE(w.write(name));
    struct stat st {};
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    if (!w.replaces) continue;
    ASSERT_EQ(::chmod(name.c_str(), 0644), 0);
    ASSERT_TRUE(w.write(name));
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
  }
  ::umask(mask);
}

// The writers of the tool's files, each reporting its failure.
struct Writer {
  const char* name;
  std::function<bool(const std::string& path, std::string& failure)> write;
};
const Writer kWriters[] = {
    {"replace", [](const std::string& p, std::string& f) { return replace_file(p, "new", f); }},
    {"append", [](const std::string& p, std::string& f) { return append_to_file(p, "new", f); }},
    {"trace",
     [](const std::string& p, std::string& f) {
       std::FILE* file = open_trace_file(p, f);
       return file != nullptr && std::fclose(file) == 0;
     }},
};

// The kind of thing a path names, not following a link.
mode_t kind_of(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// A FIFO, a device, a socket or a folder is neither written nor replaced by
// a regular file (root could replace even a device node); a FIFO does not
// hold up the writer (it has a reader here, so a writer that would wait
// writes into it instead).
TEST(NamedFiles, WhatIsNotARegularFileIsNeitherWrittenNorReplaced) {
  const struct {
    const char* name;
    std::function<bool(const std::string& path)> make;
  } kinds[] = {
      {"FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; }},
      {"folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0700) == 0; }},
      {"device", [](const std::string& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
      {"socket",
       [](const std::string& p) {
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         if (p.size() >= sizeof address.sun_path) return false;
         std::memcpy(address.sun_path, p.c_str(), p.size() + 1);
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
         if (fd >= 0) ::close(fd);
         return bound;
       }},
  };
  for (const auto& kind : kinds) {
    for (const Writer& w : kWriters) {
      SCOPED_TRACE(std::string(kind.name) + ", " + w.name);
      ToolFixture f;
      const std::string path = f.path("TARGET");
      if (!kind.make(path)) {
        ASSERT_STREQ(kind.name, "device") << "cannot make it";
        continue;  // only root makes device nodes
      }
      const mode_t made = kind_of(path);
      const int reader = made == S_IFIFO ? ::open(path.c_str(), O_RDONLY | O_NONBLOCK) : -1;
      std::string failure;
      EXPECT_FALSE(w.write(path, failure));
      EXPECT_EQ(failure, path + ": not a regular file");
      EXPECT_EQ(kind_of(path), made);
      if (reader >= 0) {
        char byte = 0;
        EXPECT_LE(::read(reader, &byte, 1), 0) << "written into the FIFO";
        ::close(reader);
      }
    }
  }
}

// A link planted in the place of the trace or the job log is not followed:
// the file it leads to stays as it was. A replaced file's link is itself
// replaced, as SAVE does.
TEST(NamedFiles, LinksAreNeverWrittenThrough) {
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.name);
    ToolFixture f;
    std::ofstream(f.path("VICTIM"), std::ios::binary) << "kept";
    const std::string link = f.path("LINK");
    ASSERT_EQ(::symlink(f.path("VICTIM").c_str(), link.c_str()), 0);
    std::string failure;
    const bool written = w.write(link, failure);
    EXPECT_EQ(testing::file_contents(f.path("VICTIM")), "kept");
    if (std::string(w.name) == "replace") {
      EXPECT_TRUE(written) << failure;
      EXPECT_EQ(kind_of(link), S_IFREG);
      EXPECT_EQ(testing::file_contents(link), "new");
    } else {
      EXPECT_FALSE(written);
      EXPECT_EQ(failure, link + ": a symbolic link, not followed");
      EXPECT_EQ(kind_of(link), S_IFLNK);
    }
  }
}

// Root may write any file; a write-protected one is replaced all the same
// only when the user named it with --force, and keeps its mode.
TEST(NamedFiles, AWriteProtectedFileIsReplacedOnlyWhenForced) {
  ToolFixture f;
  const std::string name = f.path("RO.ROM");
  std::ofstream(name, std::ios::binary) << "old";
  ASSERT_EQ(::chmod(name.c_str(), 0444), 0);
  std::string failure;
  EXPECT_FALSE(replace_file(name, "new", failure));
  EXPECT_EQ(failure, name + ": permission denied");
  EXPECT_EQ(testing::file_contents(name), "old");
  EXPECT_TRUE(replace_file(name, "new", failure, {true, nullptr})) << failure;
  EXPECT_EQ(testing::file_contents(name), "new");
  struct stat st {};
  ASSERT_EQ(::stat(name.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
}

// Another program's lock on the file (flock, as kv570's SAVE and another
// kv570-tool take it).
class OtherProgramsLock {
 public:
  explicit OtherProgramsLock(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY)) {
    if (fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0) ADD_FAILURE() << "no lock on " << path;
  }
  ~OtherProgramsLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  OtherProgramsLock(const OtherProgramsLock&) = delete;
  OtherProgramsLock& operator=(const OtherProgramsLock&) = delete;

 private:
  int fd_;
};

// While another program changes the file, apply, channels import and new
// --force change nothing and say why; once it is done they go ahead.
TEST(NamedFiles, AFileAnotherProgramIsChangingIsLeftAsItWas) {
  const struct {
    const char* name;
    const char* target;  // the file locked and changed
    std::function<ToolExit(ToolFixture&)> run;
  } cases[] = {
      {"apply", "A.ROM",
       [](ToolFixture& f) { return run_apply(f.context, f.path("SHEET.txt"), f.path("A.ROM"), ""); }},
      {"apply -o", "B.ROM",
       [](ToolFixture& f) { return run_apply(f.context, f.path("SHEET.txt"), f.path("A.ROM"), f.path("B.ROM")); }},
      {"channels import", "A.ROM",
       [](ToolFixture& f) { return run_channels_import(f.context, f.path("A.ROM"), f.path("TABLE.csv")); }},
      {"new --force", "A.ROM", [](ToolFixture& f) { return run_new(f.context, f.path("A.ROM"), RANGE_UHF, true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ToolFixture f;
    ProgramData program = testing::dealer_program();
    f.save("A.ROM", program);
    f.save("B.ROM", program);
    std::ofstream(f.path("SHEET.txt"), std::ios::binary) << "CUSTOMER HEADER: NAME: CHANGED\n";
    program.group.channels[0].squelch_select = 0;
    std::ofstream(f.path("TABLE.csv"), std::ios::binary) << export_channels_csv(program);
    const std::string target = f.path(c.target);
    const std::string before = testing::file_contents(target);
    {
      const OtherProgramsLock lock(target);
      EXPECT_EQ(c.run(f), TOOL_RADIO_OR_FILE_FAILED);
      EXPECT_EQ(testing::file_contents(target), before);
      EXPECT_NE(f.errors().find(target + ": in use by another program\n"), std::string::npos) << f.errors();
    }
    EXPECT_EQ(c.run(f), TOOL_DONE) << f.errors();
    EXPECT_NE(testing::file_contents(target), before);
  }
}

// A lock is on the file the name holds when it is taken: not on one another
// program replaced by a rename (which that program may still hold), and
// nothing at all where there is no file.
TEST(NamedFiles, ALockIsOnTheFileTheNameHolds) {
  ToolFixture f;
  const std::string name = f.path("A.ROM");
  std::ofstream(name, std::ios::binary) << "old";
  const OtherProgramsLock on_the_old_file(name);
  std::ofstream(f.path("NEW"), std::ios::binary) << "new";
  ASSERT_EQ(::rename(f.path("NEW").c_str(), name.c_str()), 0);
  FileLock lock;
  std::string failure;
  ASSERT_EQ(lock_file(name, lock, failure), LOCK_HELD) << failure;
  struct stat locked {};
  struct stat named {};
  ASSERT_EQ(::fstat(static_cast<int>(lock.handle()), &locked), 0);
  ASSERT_EQ(::stat(name.c_str(), &named), 0);
  EXPECT_EQ(locked.st_ino, named.st_ino);
  FileLock second;
  EXPECT_EQ(lock_file(name, second, failure), LOCK_IN_USE);
  EXPECT_EQ(failure, name + ": in use by another program");

  FileLock none;
  EXPECT_EQ(lock_file(f.path("NONE.ROM"), none, failure), LOCK_HELD);
  EXPECT_EQ(none.handle(), -1);
}

}  // namespace
}  // namespace kv570
