/*
 * Checks creating, appending, replacing, reading and locking files by name on the real Windows
 * file system. Functions report failure through their result and a text made of the path, a colon
 * and the reason. The table of writers puts replace, append and trace through the same refusals,
 * and the last test follows a file lock into run_apply. Each test makes its files in the folder of
 * a ToolFixture.
 */
#include "files/named_files.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "platform/platform.h"
#include "tool/tool_fixture.h"

namespace kv570 {
namespace {

using testing::ToolFixture;

TEST(WindowsNamedFiles, NewFilesAreNeverOverwrittenAndFailuresAreInTheCLibrarysWords) {
  ToolFixture f;
  std::string failure;
  const std::string name = f.path("KV570-000042-20240506-140233.ROM");
  EXPECT_EQ(create_new_file(name, "first", failure), FILE_CREATED);
  // A name already taken has its own result, distinct from FILE_NOT_CREATED, and the first
  // contents stay.
  EXPECT_EQ(create_new_file(name, "second", failure), FILE_EXISTS);
  EXPECT_EQ(testing::file_contents(name), "first");
  const std::string missing = f.path("no-such-folder/X.ROM");
  EXPECT_EQ(create_new_file(missing, "x", failure), FILE_NOT_CREATED);
  EXPECT_EQ(failure, missing + ": no such file or directory");
  // The log does not exist yet, so the first append has to create it; the second adds after it.
  EXPECT_TRUE(append_to_file(f.path("JOB.LOG"), "one\n", failure)) << failure;
  EXPECT_TRUE(append_to_file(f.path("JOB.LOG"), "two\n", failure)) << failure;
  // A text file of Windows: its lines end in CR LF.
  EXPECT_EQ(testing::file_contents(f.path("JOB.LOG")), "one\r\ntwo\r\n");
}

TEST(WindowsNamedFiles, ReplacementLeavesOnlyTheCompleteFileAndKeepsReadOnlyFiles) {
  ToolFixture f;
  const std::string name = f.path("OUT.ROM");
  std::string failure;
  ASSERT_TRUE(replace_file(name, "old", failure)) << failure;
  ASSERT_TRUE(replace_file(name, "new", failure)) << failure;
  EXPECT_EQ(testing::file_contents(name), "new");
  // A single entry in the folder shows that no temporary or backup file stays beside the result.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.folder), std::filesystem::directory_iterator()), 1);
  EXPECT_FALSE(replace_file(f.path("no-such-folder/OUT.ROM"), "x", failure));

  // On Windows, taking away the write permission sets the read-only attribute. Without force the
  // replacement is refused and the old contents stay.
  std::filesystem::permissions(name, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
  EXPECT_FALSE(replace_file(name, "newer", failure));
  EXPECT_EQ(failure, name + ": permission denied");
  EXPECT_EQ(testing::file_contents(name), "new");
  // Made writable again, since Windows does not delete a read-only file.
  std::filesystem::permissions(name, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);

  std::string contents;
  EXPECT_FALSE(read_small_file(f.folder, 100, contents, failure));  // a folder is no file
  // The limit is inclusive: the file holds the three bytes of new, so 3 is enough and 2 is not.
  EXPECT_TRUE(read_small_file(name, 3, contents, failure));
  EXPECT_FALSE(read_small_file(name, 2, contents, failure));
}

// Text with LF and with CR LF line ends (as the channel CSV has them) gets
// one CR LF a line, in a text stream as in a binary one.
TEST(WindowsNamedFiles, TextWritesEachLineEndOnce) {
  ToolFixture f;
  // A text stream turns each LF into CR LF by itself and a binary one does not, so write_text has
  // to suit both. Passing CR LF straight to a text stream would give CR CR LF.
  for (const char* mode : {"w", "wb"}) {
    SCOPED_TRACE(mode);
    const std::string name = f.path("OUT.TXT");
    std::FILE* out = std::fopen(name.c_str(), mode);
    ASSERT_NE(out, nullptr);
    std::fputs("before\n", out);
    write_text(out, "CHANNEL,RX\r\n1,450.00000\r\nshow\n\n");
    // Written with plain fputs after write_text, to show that the stream still handles line ends
    // in its own mode.
    std::fputs("after\n", out);
    std::fclose(out);
    // Only the lines written with fputs depend on the mode: LF in the binary stream, CR LF in the
    // text stream.
    const std::string before_and_after = mode[1] == 'b' ? "\n" : "\r\n";
    EXPECT_EQ(testing::file_contents(name),
              "before" + before_and_after + "CHANNEL,RX\r\n1,450.00000\r\nshow\r\n\r\nafter" + before_and_after);
  }
}

// The writers of the tool's files, each reporting its failure.
struct Writer {
  // Also compared in the link test, where the row called replace is expected to succeed and the
  // others to fail.
  const char* name;
  std::function<bool(const std::string& path, std::string& failure)> write;
};
const Writer kWriters[] = {
    {"replace", [](const std::string& p, std::string& f) { return replace_file(p, "new", f); }},
    {"append", [](const std::string& p, std::string& f) { return append_to_file(p, "new", f); }},
    {"trace",
     [](const std::string& p, std::string& f) {
       // A null result means the open failed and the reason is in f. Otherwise the caller owns the
       // stream and must close it; nothing is written to it here.
       std::FILE* file = open_trace_file(p, f);
       return file != nullptr && std::fclose(file) == 0;
     }},
};

// A folder, a device or a pipe is neither written nor replaced by a file.
TEST(WindowsNamedFiles, WhatIsNotARegularFileIsNeitherWrittenNorReplaced) {
  // The process id keeps runs at the same time from sharing a pipe name.
  const std::string pipe = "\\\\.\\pipe\\kv570-tool-test-" + std::to_string(::GetCurrentProcessId());
  // The server end only receives and does not wait, so the read at the end returns at once when
  // nothing was sent. The handle stays open through the loop because the pipe's name lasts only as
  // long as the pipe.
  const HANDLE server = ::CreateNamedPipeA(pipe.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_NOWAIT, 1, 4096,
                                           4096, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  for (const Writer& w : kWriters) {
    ToolFixture f;
    std::filesystem::create_directory(f.path("FOLDER"));
    // COM1 is given with a folder in front, and must be refused just as the bare device name NUL
    // is.
    for (const std::string& path : {f.path("FOLDER"), std::string("NUL"), f.path("COM1"), pipe}) {
      SCOPED_TRACE(std::string(w.name) + ", " + path);
      std::string failure;
      EXPECT_FALSE(w.write(path, failure));
      EXPECT_EQ(failure, path + ": not a regular file");
    }
    EXPECT_TRUE(std::filesystem::is_directory(f.path("FOLDER")));
    // FOLDER is still the only entry, so a refused write leaves neither a new file nor a temporary
    // one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.folder), std::filesystem::directory_iterator()), 1);
  }
  char byte = 0;
  DWORD n = 0;
  // A failed read is the good outcome: only a read that succeeds and brings at least one byte
  // shows that a writer reached the pipe.
  EXPECT_FALSE(::ReadFile(server, &byte, 1, &n, nullptr) != 0 && n > 0) << "written into the pipe";
  ::CloseHandle(server);
}

// A link (a reparse point) in the place of the trace or the job log is not
// followed; a replaced file's link is itself replaced.
TEST(WindowsNamedFiles, LinksAreNeverWrittenThrough) {
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.name);
    ToolFixture f;
    std::ofstream(f.path("VICTIM"), std::ios::binary) << "kept";
    const std::string link = f.path("LINK");
    // Wine answers yes but makes none, and shows a Unix link as a file.
    ::CreateSymbolicLinkW(std::filesystem::path(link).c_str(), std::filesystem::path(f.path("VICTIM")).c_str(),
                          SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    // The attributes are those of the link itself, not of its target, so the reparse point flag
    // tells whether a link was really made.
    const DWORD attributes = ::GetFileAttributesW(std::filesystem::path(link).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
      // Ends the whole test, not just this writer's turn.
      GTEST_SKIP() << "no symbolic link can be made here";
    }
    std::string failure;
    const bool written = w.write(link, failure);
    EXPECT_EQ(testing::file_contents(f.path("VICTIM")), "kept");
    // Replacing puts a regular file where the link was, so it succeeds without touching the
    // target. Append and trace would have to write through the link, so they refuse it.
    if (std::string(w.name) == "replace") {
      EXPECT_TRUE(written) << failure;
      EXPECT_EQ(testing::file_contents(link), "new");
    } else {
      EXPECT_FALSE(written);
      EXPECT_EQ(failure, link + ": a symbolic link, not followed");
    }
  }
}

TEST(WindowsNamedFiles, AReadOnlyFileIsReplacedWhenForcedAndStaysReadOnly) {
  ToolFixture f;
  const std::string name = f.path("RO.ROM");
  std::ofstream(name, std::ios::binary) << "old";
  std::filesystem::permissions(name, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
  std::string failure;
  // The first option forces the replacement of a read-only file; the second is the caller's lock
  // on the file, none here.
  EXPECT_TRUE(replace_file(name, "new", failure, {true, nullptr})) << failure;
  EXPECT_EQ(testing::file_contents(name), "new");
  const DWORD attributes = ::GetFileAttributesW(std::filesystem::path(name).c_str());
  // The attribute has to be carried over to the new file.
  EXPECT_NE(attributes & FILE_ATTRIBUTE_READONLY, 0u);
  std::filesystem::permissions(name, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

// While another program holds the lock, apply changes nothing; the lock
// holder replaces the file itself, and the next lock is on the new file.
TEST(WindowsNamedFiles, AFileAnotherProgramIsChangingIsLeftAsItWas) {
  ToolFixture f;
  const std::string rom = f.save("A.ROM", testing::dealer_program());
  std::ofstream(f.path("SHEET.txt"), std::ios::binary) << "CUSTOMER HEADER: NAME: CHANGED\n";
  const std::string before = testing::file_contents(rom);
  std::string failure;
  {
    FileLock other;
    ASSERT_EQ(lock_file(rom, other, failure), LOCK_HELD) << failure;
    EXPECT_EQ(run_apply(f.context, f.path("SHEET.txt"), rom, ""), TOOL_RADIO_OR_FILE_FAILED);
    EXPECT_EQ(testing::file_contents(rom), before);
    EXPECT_NE(f.errors().find(rom + ": in use by another program\n"), std::string::npos) << f.errors();
    // The lock shuts out a second holder even within the same process.
    FileLock second;
    EXPECT_EQ(lock_file(rom, second, failure), LOCK_IN_USE);

    // Handing over the held lock lets the replacement pass although the file is locked.
    EXPECT_TRUE(replace_file(rom, "replaced", failure, {false, &other})) << failure;
    // The name now belongs to a new file, so it can be locked while other still holds its lock
    // from before.
    FileLock after;
    EXPECT_EQ(lock_file(rom, after, failure), LOCK_HELD) << failure;
  }
  // The word replaced is no program, so the earlier contents are put back. With the locks gone the
  // same apply now succeeds, which shows that only the lock had stopped it.
  std::ofstream(rom, std::ios::binary) << before;
  EXPECT_EQ(run_apply(f.context, f.path("SHEET.txt"), rom, ""), TOOL_DONE) << f.errors();
  EXPECT_NE(testing::file_contents(rom), before);
}

}  // namespace
}  // namespace kv570
