#include "platform/posix/posix_file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/rom_format.h"

namespace kv570 {
namespace {

// The real calls in a fresh directory that is the current one while a test runs.
class PosixFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "kv570-files-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(saved_);
    std::filesystem::remove_all(dir_);
  }
  static void put(const std::string& name, const std::string& contents) { std::ofstream(name, std::ios::binary) << contents; }
  static std::string get(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static unsigned mode_of(const std::string& name) {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
  }

  PosixFileSystem fs_;
  std::filesystem::path saved_, dir_;
};

TEST_F(PosixFileSystemTest, ListsRegularFilesOnly) {
  put("A.ROM", "");
  put("b.rom", "");
  std::filesystem::create_directory("DIR.ROM");
  std::filesystem::create_symlink("A.ROM", "LINK.ROM");
  EXPECT_EQ(list_rom_files(fs_), (std::vector<std::string>{"A.ROM", "b.rom"}));
  EXPECT_GT(fs_.available_bytes(), 0);
}

TEST_F(PosixFileSystemTest, SavedFilesAreOwnerOnlyAndReplacementsKeepTheirMode) {
  const std::string contents(kRomFileSize, 'n');
  ASSERT_EQ(save_program_file(fs_, "NEW.ROM", contents), SAVE_DONE);
  EXPECT_EQ(get("NEW.ROM"), contents);
  EXPECT_EQ(mode_of("NEW.ROM"), 0600u);

  put("OLD.ROM", std::string(9000, 'o'));
  ::chmod("OLD.ROM", 0640);
  ASSERT_EQ(save_program_file(fs_, "OLD.ROM", contents), SAVE_DONE);
  EXPECT_EQ(get("OLD.ROM"), contents);
  EXPECT_EQ(mode_of("OLD.ROM"), 0640u);

  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(".")) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"NEW.ROM", "OLD.ROM"}));

  std::string read;
  EXPECT_EQ(load_program_file(fs_, "old.ROM", read), FILE_OK);
  EXPECT_EQ(read, contents);
}

TEST_F(PosixFileSystemTest, DirectoryInPlaceOfTheFileIsAnInvalidName) {
  std::filesystem::create_directory("DIR.ROM");
  EXPECT_EQ(save_program_file(fs_, "DIR.ROM", std::string(kRomFileSize, 'n')), SAVE_INVALID_NAME);
  EXPECT_TRUE(std::filesystem::is_directory("DIR.ROM"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
}

TEST_F(PosixFileSystemTest, WriteProtectedFileIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write every file";
  put("RO.ROM", "old");
  ::chmod("RO.ROM", 0444);
  EXPECT_EQ(save_program_file(fs_, "RO.ROM", std::string(kRomFileSize, 'n')), SAVE_INVALID_NAME);
  EXPECT_EQ(get("RO.ROM"), "old");
}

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
