/*
 * Checks which file names Windows can hold, then saving, loading, listing and locking program
 * files through WindowsFileSystem. The name checks work on strings alone. The other tests run in a
 * fresh folder made the current one, so they use bare names, and they prepare and inspect files
 * with standard streams instead of the code under test. The current folder belongs to the whole
 * process, so these tests cannot run side by side in threads.
 */
#include "platform/windows/windows_file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "files/named_files.h"
#include "files/rom_format.h"
#include "platform/windows/windows_names.h"

namespace kv570 {
namespace {

TEST(WindowsNames, NamesWindowsCannotHoldAreRefused) {
  // Reserved words count in any case, with or without an extension and even with a blank before
  // it, as in CON .ROM. COM and LPT are reserved only with a single digit after them, 0 included,
  // so COM10 and COMA pass.
  const struct {
    const char* name;
    bool held;
  } cases[] = {
      {"ABC.ROM", true},    {"NONAME.ROM", true}, {"CONSOLE.ROM", true}, {"COM10.ROM", true}, {"LPT0.ROM", false},
      {"CON.ROM", false},   {"con.rom", false},   {"NUL", false},        {"PRN.ROM", false},  {"AUX.ROM", false},
      {"COM1.ROM", false},  {"lpt9.ROM", false},  {"CON .ROM", false},   {"A:B.ROM", false},  {"A*B.ROM", false},
      {"A?.ROM", false},    {"A\"B.ROM", false},  {"A<B.ROM", false},    {"A>B.ROM", false},  {"A|B.ROM", false},
      {"A\\B.ROM", false},  {"A/B.ROM", false},   {"ABC.", false},       {"ABC ", false},     {"", false},
      {"COM0.ROM", false},  {"COMA.ROM", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(windows_can_hold_file_name(c.name), c.held);
  }
}

TEST(WindowsNames, PathsAreCheckedPartByPartWithTheReason) {
  const struct {
    const char* path;
    // Empty means that the path can be used. Each part is checked, so nul\FLEET.ROM fails for its
    // folder, and the reserved word is reported in capitals without its extension: Lpt0.txt gives
    // LPT0. A colon passes after the drive letter only, and the parts . and .. pass although a
    // name may not end in a full stop.
    const char* problem;
  } cases[] = {
      {"C:\\My Radios\\FLEET.ROM", ""},
      {"..\\radios/./FLEET.ROM", ""},
      {"\\\\server\\share\\FLEET.ROM", ""},
      {"backups\\", ""},
      {"aux.rom", "AUX is reserved by Windows"},
      {"CON", "CON is reserved by Windows"},
      {"C:\\radios\\Lpt0.txt", "LPT0 is reserved by Windows"},
      {"nul\\FLEET.ROM", "NUL is reserved by Windows"},
      {"a?b.rom", "? cannot be in a Windows file name"},
      {"C:\\x:y.rom", ": cannot be in a Windows file name"},
      {"FLEET.ROM.", "a Windows file name cannot end in a blank or a full stop"},
      {"A\tB.ROM", "a control character cannot be in a Windows file name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(windows_path_problem(c.path), c.problem);
  }
}

// The real calls in a fresh folder that is the current one while a test runs.
class WindowsFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::filesystem::current_path();
    dir_ = std::filesystem::temp_directory_path() / ("kv570-files-" + std::to_string(std::random_device()()));
    // create_directory gives false for a folder that is already there, so a name used before stops
    // the test instead of mixing its files in.
    ASSERT_TRUE(std::filesystem::create_directory(dir_));
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    // Comes first, because Windows does not remove a folder that is a process's current one.
    std::filesystem::current_path(saved_);
    // One test leaves RO.ROM read-only, which would keep it from being deleted. In the other tests
    // there is no such file, and the error goes into ignored_ instead of being thrown.
    std::filesystem::permissions(dir_ / "RO.ROM", std::filesystem::perms::owner_write, std::filesystem::perm_options::add,
                                 ignored_);
    std::filesystem::remove_all(dir_);
  }
  static void put(const std::string& name, const std::string& contents) {
    // The stream is a temporary, so the file is written and closed by the end of the statement and
    // does not stand in the way of the next call.
    std::ofstream(name, std::ios::binary) << contents;
  }
  static std::string get(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::vector<std::string> folder_names() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename().string());
    // A folder is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }

  WindowsFileSystem fs_;
  std::filesystem::path saved_, dir_;
  std::error_code ignored_;
};

TEST_F(WindowsFileSystemTest, SaveReplacesCompletelyAndLoadFindsTheNameInAnyCase) {
  const std::string contents(kRomFileSize, 'n');
  ASSERT_EQ(save_program_file(fs_, "NEW.ROM", contents), SAVE_DONE);
  EXPECT_EQ(get("NEW.ROM"), contents);
  put("old.rom", std::string(9000, 'o'));
  ASSERT_EQ(save_program_file(fs_, "OLD.ROM", contents), SAVE_DONE);
  EXPECT_EQ(get("old.rom"), contents);
  // Saving as OLD.ROM went into the file already named old.rom, which keeps its spelling, and no
  // temporary file is left over.
  EXPECT_EQ(folder_names(), (std::vector<std::string>{"NEW.ROM", "old.rom"}));

  std::string read;
  EXPECT_EQ(load_program_file(fs_, "Old.ROM", read), FILE_OK);
  EXPECT_EQ(read, contents);
  EXPECT_GT(fs_.available_bytes(), 0);
}

TEST_F(WindowsFileSystemTest, DeviceNamesAndForbiddenCharactersAreInvalidNames) {
  for (const char* name : {"CON.ROM", "NUL.ROM", "COM1.ROM", "LPT1.ROM", "A:B.ROM", "A*.ROM", "A?.ROM", "A|B.ROM"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(save_program_file(fs_, name, std::string(kRomFileSize, 'n')), SAVE_INVALID_NAME);
    std::string read;
    EXPECT_EQ(fs_.read_file(name, kRomFileMaxSize, read), FILE_FAILED);
  }
  // The names were refused before anything was created.
  EXPECT_TRUE(folder_names().empty());
}

TEST_F(WindowsFileSystemTest, ListsRegularFilesOnlyAndKeepsReadOnlyFiles) {
  put("A.ROM", "");
  put("b.rom", "");
  std::filesystem::create_directory("DIR.ROM");
  EXPECT_EQ(list_rom_files(fs_), (std::vector<std::string>{"A.ROM", "b.rom"}));
  // A folder of that name gets the same result as a read-only file below, and stays a folder.
  EXPECT_EQ(save_program_file(fs_, "DIR.ROM", std::string(kRomFileSize, 'n')), SAVE_INVALID_NAME);
  EXPECT_TRUE(std::filesystem::is_directory("DIR.ROM"));

  put("RO.ROM", "old");
  std::filesystem::permissions("RO.ROM", std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
  EXPECT_EQ(save_program_file(fs_, "RO.ROM", std::string(kRomFileSize, 'n')), SAVE_INVALID_NAME);
  EXPECT_EQ(get("RO.ROM"), "old");
}

TEST_F(WindowsFileSystemTest, LoadListIgnoresCaseAndCountsNumbersAsExplorerDoes) {
  for (const char* name : {"b.rom", "FLEET10.ROM", "a.ROM", "Fleet9.rom", "C.ROM"}) put(name, "");
  // Digits are compared as a number, so Fleet9 comes before FLEET10; letter by letter the 1 would
  // put FLEET10 first.
  EXPECT_EQ(list_rom_files(fs_), (std::vector<std::string>{"a.ROM", "b.rom", "C.ROM", "Fleet9.rom", "FLEET10.ROM"}));
}

// SAVE takes the lock kv570-tool holds while it changes a file: a file
// locked by another program is not replaced; its own lock does not keep
// SAVE from replacing the file.
TEST_F(WindowsFileSystemTest, SaveLeavesAFileAnotherProgramIsChanging) {
  put("A.ROM", "old");
  const std::string contents(kRomFileSize, 'n');
  {
    FileLock other;
    std::string failure;
    ASSERT_EQ(lock_file("A.ROM", other, failure), LOCK_HELD) << failure;
    EXPECT_EQ(save_program_file(fs_, "A.ROM", contents), SAVE_INVALID_NAME);
    EXPECT_EQ(get("A.ROM"), "old");
    // The refused save leaves no temporary file either.
    EXPECT_EQ(folder_names(), std::vector<std::string>{"A.ROM"});
  }
  // The other lock ended with its block, so the same save now goes through.
  EXPECT_EQ(save_program_file(fs_, "A.ROM", contents), SAVE_DONE);
  EXPECT_EQ(get("A.ROM"), contents);

  // With too little room for a new file SAVE writes the old one in place, its lock held.
  FileSystem::Handle lock = -1;
  ASSERT_EQ(fs_.lock("A.ROM", lock), FILE_OK);
  FileSystem::Handle handle = -1;
  std::uint64_t length = 0;
  // Kept in a variable and tested with EXPECT, since stopping here would skip the unlock below.
  // The file must open although its lock is held through the same fs_.
  const FileResult opened = fs_.open_existing("A.ROM", handle, length);
  EXPECT_EQ(opened, FILE_OK);
  EXPECT_EQ(length, contents.size());
  // Only a handle that was really opened may be closed.
  if (opened == FILE_OK) fs_.close(handle);
  fs_.unlock(lock);
}

TEST_F(WindowsFileSystemTest, ReadRefusesOversizedFiles) {
  // One byte over the limit is refused, while FULL.ROM with exactly the limit is read whole.
  put("BIG.ROM", std::string(kRomFileMaxSize + 1, 'x'));
  put("FULL.ROM", std::string(kRomFileMaxSize, 'x'));
  std::string read = "kept";
  EXPECT_EQ(fs_.read_file("BIG.ROM", kRomFileMaxSize, read), FILE_TOO_LARGE);
  // A refused read leaves the caller's string as it was.
  EXPECT_EQ(read, "kept");
  EXPECT_EQ(fs_.read_file("FULL.ROM", kRomFileMaxSize, read), FILE_OK);
  EXPECT_EQ(read.size(), kRomFileMaxSize);
  // A missing file is a plain failure, told apart from one that is too large.
  EXPECT_EQ(fs_.read_file("NONE.ROM", kRomFileMaxSize, read), FILE_FAILED);
}

}  // namespace
}  // namespace kv570
