/*
 * Runs the POSIX file system, and the listing, loading and saving built on it, against real files,
 * links, modes, owners and locks. The fixture makes a scratch directory the current one, so the
 * tests use bare file names. They set up files with put, act, and then look at the directory
 * itself through get, mode_of and names_here, so that a leftover temporary file shows as well as a
 * wrong result. What root may do differs from other users, so two tests skip themselves depending
 * on the effective user.
 */
#include "platform/posix/posix_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "files/named_files.h"
#include "files/rom_format.h"
#include "support/file_size_limit.h"
#include "support/scratch_folder.h"

namespace kv570 {
namespace {

// The real calls in a fresh directory that is the current one while a test runs.
class PosixFileSystemTest : public ::testing::Test {
 protected:
  // The old directory is saved first because TearDown runs even when the assertion fails. That
  // failure also keeps the test body from running, so no test writes into the directory the
  // program was started in.
  void SetUp() override {
    saved_ = std::filesystem::current_path();
    ASSERT_TRUE(dir_.made());
    std::filesystem::current_path(dir_.path());
  }
  // Goes back before the members are destroyed, so the scratch directory is no longer the current
  // one when dir_ ends.
  void TearDown() override { std::filesystem::current_path(saved_); }
  static void put(const std::string& name, const std::string& contents) { std::ofstream(name, std::ios::binary) << contents; }
  static std::string get(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Follows links and gives 0 when there is no such file, so a missing file fails a comparison
  // with the expected mode.
  static unsigned mode_of(const std::string& name) {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
  }
  // The names in the current directory, sorted.
  static std::vector<std::string> names_here() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  PosixFileSystem fs_;
  std::filesystem::path saved_;
  testing::ScratchFolder dir_{"kv570-files"};
};

TEST_F(PosixFileSystemTest, ListsAndReadsRegularFilesAlsoThroughLinks) {
  put("A.ROM", "a");
  put("b.rom", "");
  std::filesystem::create_directory("DIR.ROM");
  std::filesystem::create_directory("sub");
  put("sub/target", "through a link");
  std::filesystem::create_symlink("A.ROM", "LINK.ROM");
  std::filesystem::create_symlink("sub/target", "OUT.ROM");
  std::filesystem::create_symlink("DIR.ROM", "TODIR.ROM");
  std::filesystem::create_symlink("NOWHERE", "GONE.ROM");
  // The directory, the link to a directory and the dangling link are left out although their names
  // fit. Capitals sort before small letters, so b.rom comes last.
  EXPECT_EQ(list_rom_files(fs_), (std::vector<std::string>{"A.ROM", "LINK.ROM", "OUT.ROM", "b.rom"}));
  EXPECT_GT(fs_.available_bytes(), 0);
  std::string read;
  EXPECT_EQ(load_program_file(fs_, "OUT.ROM", read), FILE_OK);
  EXPECT_EQ(read, "through a link");
  // The name matches LINK.ROM regardless of case, and the link then leads to A.ROM.
  EXPECT_EQ(load_program_file(fs_, "link.rom", read), FILE_OK);
  EXPECT_EQ(read, "a");
  EXPECT_EQ(load_program_file(fs_, "TODIR.ROM", read), FILE_FAILED);
  EXPECT_EQ(load_program_file(fs_, "GONE.ROM", read), FILE_FAILED);

  // Saving never writes through a link: the link itself is replaced, and
  // with too little room for that nothing is written.
  const std::string contents(kRomFileSize, 'n');
  EXPECT_EQ(save_program_file(fs_, "OUT.ROM", contents), SAVE_DONE);
  EXPECT_FALSE(std::filesystem::is_symlink("OUT.ROM"));
  EXPECT_EQ(get("OUT.ROM"), contents);
  EXPECT_EQ(get("sub/target"), "through a link");
  // The save turned OUT.ROM into a regular file, so the link has to be made again. Opening it for
  // change is refused even though its target is a regular file that loading accepted.
  std::filesystem::remove("OUT.ROM");
  std::filesystem::create_symlink("sub/target", "OUT.ROM");
  std::uint64_t length = 0;
  FileSystem::Handle handle = -1;
  EXPECT_EQ(fs_.open_existing("OUT.ROM", handle, length), FILE_FAILED);
}

TEST_F(PosixFileSystemTest, SavedFilesAreOwnerOnlyAndReplacementsKeepTheirMode) {
  const std::string contents(kRomFileSize, 'n');
  ASSERT_EQ(save_program_file(fs_, "NEW.ROM", contents), SAVE_DONE);
  EXPECT_EQ(get("NEW.ROM"), contents);
  EXPECT_EQ(mode_of("NEW.ROM"), 0600u);

  // 0640 differs from the 0600 of a new file, so the check below can tell a kept mode from a fresh
  // one. Comparing the whole contents would also show any rest of the old 9000 bytes.
  put("OLD.ROM", std::string(9000, 'o'));
  ::chmod("OLD.ROM", 0640);
  ASSERT_EQ(save_program_file(fs_, "OLD.ROM", contents), SAVE_DONE);
  EXPECT_EQ(get("OLD.ROM"), contents);
  EXPECT_EQ(mode_of("OLD.ROM"), 0640u);

  EXPECT_EQ(names_here(), (std::vector<std::string>{"NEW.ROM", "OLD.ROM"}));

  std::string read;
  EXPECT_EQ(load_program_file(fs_, "old.ROM", read), FILE_OK);
  EXPECT_EQ(read, contents);
}

TEST_F(PosixFileSystemTest, PastTheFileSizeLimitSavingFailsAsAFullDiskAndLeavesNothing) {
  const std::string old_file(kRomFileSize, 'o');
  for (const bool old_exists : {false, true}) {
    SCOPED_TRACE(old_exists ? "replacing a file" : "a new file");
    if (old_exists) put("ABC.ROM", old_file);
    SaveResult result;
    {
      // The limit lasts only for this block, so the checks and the next pass's put run without it.
      const testing::FileSizeLimit limit(1024);
      result = save_program_file(fs_, "ABC.ROM", std::string(kRomFileSize, 'n'));
    }
    EXPECT_EQ(result, SAVE_NO_SPACE);
    EXPECT_EQ(names_here(), old_exists ? std::vector<std::string>{"ABC.ROM"} : std::vector<std::string>{});
    if (old_exists) {
      EXPECT_EQ(get("ABC.ROM"), old_file);
    }
  }
}

// Root replacing another user's file gives the new one that user's owner,
// group and mode; any other user may replace a file it can write, and the
// new file is then its own.
TEST_F(PosixFileSystemTest, ReplacementsKeepOwnerGroupAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make files of other users";
  const std::string contents(kRomFileSize, 'n');
  const std::pair<const char*, std::function<bool()>> replacements[] = {
      {"SAVE", [&] { return save_program_file(fs_, "OWNED.ROM", contents) == SAVE_DONE; }},
      {"kv570-tool", [&] {
         std::string failure;
         return replace_file("OWNED.ROM", contents, failure);
       }},
  };
  constexpr uid_t kOwner = 4321;
  constexpr gid_t kGroup = 4322;
  constexpr uid_t kOtherUser = 4323;
  // Replacing a file needs write permission on its directory too, which the other user would
  // otherwise lack.
  ASSERT_EQ(::chmod(".", 0777), 0);
  for (const auto& [what, replace] : replacements) {
    for (const bool as_root : {true, false}) {
      SCOPED_TRACE(std::string(what) + (as_root ? " as root" : " as another user"));
      // The file left by the previous pass may belong to kOtherUser with mode 0666, so contents,
      // owner and mode are all set again.
      put("OWNED.ROM", "old");
      ASSERT_EQ(::chown("OWNED.ROM", kOwner, kGroup), 0);
      // kOtherUser is not the owner, so the bits for others must let it write: 0666 does, 0640
      // would not.
      ASSERT_EQ(::chmod("OWNED.ROM", as_root ? 0640 : 0666), 0);
      // Back to root before anything can end the test.
      const bool switched = as_root || ::seteuid(kOtherUser) == 0;
      const bool replaced = switched && replace();
      ASSERT_EQ(::seteuid(0), 0);
      ASSERT_TRUE(switched);
      ASSERT_TRUE(replaced);
      EXPECT_EQ(get("OWNED.ROM"), contents);
      struct stat st {};
      ASSERT_EQ(::stat("OWNED.ROM", &st), 0);
      EXPECT_EQ(st.st_uid, as_root ? kOwner : kOtherUser);
      // The group is checked only for root; for the other user just the owner and the mode are.
      if (as_root) {
        EXPECT_EQ(st.st_gid, kGroup);
      }
      EXPECT_EQ(st.st_mode & 07777, as_root ? 0640u : 0666u);
      EXPECT_EQ(names_here(), std::vector<std::string>{"OWNED.ROM"});
    }
  }
}

TEST_F(PosixFileSystemTest, DirectoryInPlaceOfTheFileIsAnInvalidName) {
  std::filesystem::create_directory("DIR.ROM");
  EXPECT_EQ(save_program_file(fs_, "DIR.ROM", std::string(kRomFileSize, 'n')), SAVE_INVALID_NAME);
  EXPECT_TRUE(std::filesystem::is_directory("DIR.ROM"));
  // One entry means that only DIR.ROM is there and the refused save left no temporary file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
}

// The directory is writable, so a rename over the file would succeed; the refusal has to come from
// the file's own mode. Root passes such permission checks, hence the skip.
TEST_F(PosixFileSystemTest, WriteProtectedFileIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write every file";
  put("RO.ROM", "old");
  ::chmod("RO.ROM", 0444);
  EXPECT_EQ(save_program_file(fs_, "RO.ROM", std::string(kRomFileSize, 'n')), SAVE_INVALID_NAME);
  EXPECT_EQ(get("RO.ROM"), "old");
}

// SAVE takes the lock kv570-tool holds while it changes a file: a file
// locked by another program is not replaced, and is once the lock is gone.
TEST_F(PosixFileSystemTest, SaveLeavesAFileAnotherProgramIsChanging) {
  put("A.ROM", "old");
  // A flock belongs to the open file, not to the process, so this separate open stands in for
  // another program. Closing its only descriptor releases the lock, and the second save goes
  // through.
  const int other = ::open("A.ROM", O_RDONLY);
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  const std::string contents(kRomFileSize, 'n');
  EXPECT_EQ(save_program_file(fs_, "A.ROM", contents), SAVE_INVALID_NAME);
  EXPECT_EQ(get("A.ROM"), "old");
  EXPECT_EQ(names_here(), std::vector<std::string>{"A.ROM"});
  ::close(other);
  EXPECT_EQ(save_program_file(fs_, "A.ROM", contents), SAVE_DONE);
  EXPECT_EQ(get("A.ROM"), contents);
}

// The limit is inclusive: a file of exactly kRomFileMaxSize bytes is read and one byte more is
// refused. The refused read leaves the caller's string as it was, and a missing file gives a
// different result from one that is too large.
TEST_F(PosixFileSystemTest, ReadRefusesOversizedFiles) {
  put("BIG.ROM", std::string(kRomFileMaxSize + 1, 'x'));
  put("FULL.ROM", std::string(kRomFileMaxSize, 'x'));
  std::string read = "kept";
  EXPECT_EQ(fs_.read_file("BIG.ROM", kRomFileMaxSize, read), FILE_TOO_LARGE);
  EXPECT_EQ(read, "kept");
  EXPECT_EQ(fs_.read_file("FULL.ROM", kRomFileMaxSize, read), FILE_OK);
  EXPECT_EQ(read.size(), kRomFileMaxSize);
  EXPECT_EQ(fs_.read_file("NONE.ROM", kRomFileMaxSize, read), FILE_FAILED);
}

}  // namespace
}  // namespace kv570
