/*
 * Checks the rules for naming, finding, saving and loading program files. Name rules are tried on
 * plain strings and lists, while listing, saving and loading run on a MemoryFileSystem whose
 * `files` map stands for the directory. A test fills that map, sets free space, locks or failing
 * steps, makes its call and then inspects the map, where damaged contents and stray files both
 * show up. Saving has two routes: a complete new file renamed over the old one, or, when room is
 * short, writing into the old file itself.
 */
#include "files/file_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/rom_format.h"
#include "support/memory_file_system.h"

namespace kv570 {
namespace {

using testing::MemoryFileSystem;

// Copies at most eight characters into nine zeroed ones, so a NUL ends the name. A shorter
// argument is filled up with NULs, not spaces, so the cases below spell their spaces out.
Text<9> file_name_of(std::string_view eight) {
  Text<9> name{};
  std::copy_n(eight.begin(), std::min<std::size_t>(eight.size(), 8), name.begin());
  return name;
}

TEST(FileNames, FilePathFromFileName) {
  // The base name ends at the first space or NUL: "AB CD" gives AB, and " ABC" has nothing before
  // its first space and becomes NONAME. The case with NULs passes its length, because a
  // string_view built from the bare literal would stop after the A.
  const std::pair<std::string_view, std::string> cases[] = {
      {"NONAME  ", "NONAME.ROM"},   {"ABC     ", "ABC.ROM"},          {" ABC    ", "NONAME.ROM"},
      {"ABCDEFGH", "ABCDEFGH.ROM"}, {"AB CD   ", "AB.ROM"},           {std::string_view("A\0\0\0\0\0\0\0", 8), "A.ROM"},
      {"        ", "NONAME.ROM"},   {"a.b     ", "a.b.ROM"},
  };
  for (const auto& [name, path] : cases) {
    SCOPED_TRACE(std::string(name));
    EXPECT_EQ(std::string(make_file_path(file_name_of(name)).data()), path);
  }
}

TEST(FileNames, OnlyPlainNamesStayInTheCurrentDirectory) {
  // Dots alone do not disqualify a name, as A.B.ROM and .HIDDEN.ROM show, but a slash does,
  // wherever it stands.
  const std::pair<std::string_view, bool> cases[] = {
      {"ABC.ROM", true},    {"A.B.ROM", true},     {".HIDDEN.ROM", true}, {"../X.ROM", false},
      {"A/B.ROM", false},   {"/ETC.ROM", false},   {"..ROM", false},      {"", false},
  };
  for (const auto& [name, plain] : cases) {
    SCOPED_TRACE(std::string(name));
    EXPECT_EQ(is_plain_file_name(name), plain);
  }
}

TEST(FileNames, ListShowsRomFilesTheScreenCanShowSorted) {
  MemoryFileSystem fs;
  for (const char* name : {"b.rom", "A.ROM", "C.Rom", "LONGNAME9.ROM", "x y.ROM", ".ROM", "notes.txt", "ROM", "ABCDEFGH.ROM", "A.ROM.bak"}) {
    fs.files[name] = "";
  }
  // LONGNAME9 has nine characters, "x y" contains a space and ".ROM" has no base name, so these
  // are left out. The order is by character code, which puts capitals before small letters: C.Rom
  // comes before b.rom.
  EXPECT_EQ(list_rom_files(fs), (std::vector<std::string>{"A.ROM", "ABCDEFGH.ROM", "C.Rom", "b.rom"}));
}

TEST(FileNames, FindsTheNameAFileReallyHas) {
  // The order matters: Abc.ROM stands behind two looser matches, so taking the first match in any
  // case would return abc.rom for it. For "abc.ROM" the base in the right case wins over Abc.ROM,
  // although only the latter has the same extension.
  const std::vector<std::string> names = {"abc.rom", "ABC.rom", "Abc.ROM", "DEF.ROM", "ghi.Rom", "notes.txt"};
  const std::pair<std::string_view, std::string> cases[] = {
      {"Abc.ROM", "Abc.ROM"},  // exact
      {"abc.ROM", "abc.rom"},  // same base, extension in another case
      {"ABC.ROM", "ABC.rom"},
      {"GHI.ROM", "ghi.Rom"},  // any case
      {"DEF.ROM", "DEF.ROM"},
      {"XYZ.ROM", ""},
  };
  for (const auto& [path, found] : cases) {
    SCOPED_TRACE(std::string(path));
    EXPECT_EQ(find_rom_file(names, path), found);
  }
}

TEST(SaveProgramFile, WritesAndReplacesOnlyWhenComplete) {
  const std::string old_file(kRomFileSize, 'o');
  const std::string new_file(kRomFileSize, 'n');
  struct Case {
    const char* what;
    bool old_exists;
    // Free space as the file system reports it, with -1 for unknown. It decides the route before
    // anything is written.
    std::int64_t available;
    // What the disk really takes. Reporting 1 << 20 with a room of 4000 lets the save start and
    // then run out of space part way.
    std::size_t room;
    FileResult create_result, write_result, close_result, rename_result;
    SaveResult result;
    const char* expected;  // contents of ABC.ROM afterwards, nullptr = no such file
  };
  const std::size_t all = std::numeric_limits<std::size_t>::max();
  const Case cases[] = {
      {"new file", false, 1 << 20, all, FILE_OK, FILE_OK, FILE_OK, FILE_OK, SAVE_DONE, "n"},
      {"old file replaced", true, 1 << 20, all, FILE_OK, FILE_OK, FILE_OK, FILE_OK, SAVE_DONE, "n"},
      {"exactly one file of room", true, 6560, all, FILE_OK, FILE_OK, FILE_OK, FILE_OK, SAVE_DONE, "n"},
      {"unknown free space is tried", false, -1, all, FILE_OK, FILE_OK, FILE_OK, FILE_OK, SAVE_DONE, "n"},
      {"disk fills during the write", true, 1 << 20, 4000, FILE_OK, FILE_OK, FILE_OK, FILE_OK, SAVE_NO_SPACE, "o"},
      {"disk fills, no old file", false, 1 << 20, 4000, FILE_OK, FILE_OK, FILE_OK, FILE_OK, SAVE_NO_SPACE, nullptr},
      {"write fails", true, 1 << 20, all, FILE_OK, FILE_FAILED, FILE_OK, FILE_OK, SAVE_INVALID_NAME, "o"},
      {"close reports a full disk", true, 1 << 20, all, FILE_OK, FILE_OK, FILE_NO_SPACE, FILE_OK, SAVE_NO_SPACE, "o"},
      {"close fails", true, 1 << 20, all, FILE_OK, FILE_OK, FILE_FAILED, FILE_OK, SAVE_INVALID_NAME, "o"},
      {"rename fails", true, 1 << 20, all, FILE_OK, FILE_OK, FILE_OK, FILE_FAILED, SAVE_INVALID_NAME, "o"},
      {"create refused", false, 1 << 20, all, FILE_FAILED, FILE_OK, FILE_OK, FILE_OK, SAVE_INVALID_NAME, nullptr},
      {"create finds the disk full", true, 1 << 20, all, FILE_NO_SPACE, FILE_OK, FILE_OK, FILE_OK, SAVE_NO_SPACE, "o"},
      {"little room, new name", false, 6559, all, FILE_OK, FILE_OK, FILE_OK, FILE_OK, SAVE_NO_SPACE, nullptr},
      {"little room, old file written in place", true, 6559, all, FILE_OK, FILE_OK, FILE_OK, FILE_OK, SAVE_DONE, "n"},
      {"little room, in-place write fails", true, 6559, all, FILE_OK, FILE_FAILED, FILE_OK, FILE_OK, SAVE_INVALID_NAME, "o"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fs;
    if (c.old_exists) fs.files["ABC.ROM"] = old_file;
    // A bystander that must survive. It also fixes the file count checked below: two with ABC.ROM,
    // one without, so a leftover replacement file makes it one too many.
    fs.files["OTHER.ROM"] = "other";
    fs.available = c.available;
    fs.room = c.room;
    fs.create_result = c.create_result;
    fs.write_result = c.write_result;
    fs.close_result = c.close_result;
    fs.rename_result = c.rename_result;

    EXPECT_EQ(save_program_file(fs, "ABC.ROM", new_file), c.result);
    if (c.expected == nullptr) {
      EXPECT_EQ(fs.files.count("ABC.ROM"), 0u);
    } else {
      // Asserted before the lookup, because operator[] on a map inserts a missing key and would
      // create the very file being checked.
      ASSERT_EQ(fs.files.count("ABC.ROM"), 1u);
      EXPECT_EQ(fs.files["ABC.ROM"], std::string(kRomFileSize, c.expected[0]));
    }
    EXPECT_EQ(fs.files["OTHER.ROM"], "other");
    EXPECT_EQ(fs.files.size(), c.expected == nullptr ? 1u : 2u) << "a replacement file was left behind";
    EXPECT_EQ(fs.open_handles(), 0u);
  }
}

// SAVE holds the file's lock until the new file has replaced it, and
// writes nothing while another program holds it.
TEST(SaveProgramFile, HoldsTheLockOfTheFileItReplaces) {
  MemoryFileSystem fs;
  fs.files["ABC.ROM"] = "old";
  const std::string new_file(kRomFileSize, 'n');
  fs.locked_elsewhere = {"ABC.ROM"};
  EXPECT_EQ(save_program_file(fs, "ABC.ROM", new_file), SAVE_INVALID_NAME);
  // Comparing the whole map also proves that the refused save left no replacement file behind.
  EXPECT_EQ(fs.files, (std::map<std::string, std::string>{{"ABC.ROM", "old"}}));

  fs.locked_elsewhere.clear();
  EXPECT_EQ(save_program_file(fs, "ABC.ROM", new_file), SAVE_DONE);
  EXPECT_EQ(fs.files["ABC.ROM"], new_file);
  // The rename has to happen while the lock is held. Releasing first would let another program
  // open the old file just before it is replaced.
  EXPECT_EQ(fs.renames_under_lock, 1);
  EXPECT_TRUE(fs.locks_held.empty());
  EXPECT_EQ(fs.open_handles(), 0u);
}

// An in-place write needs free space only for the growth, kRomFileSize minus the old length. With
// 100 old bytes and 4096 free that is not enough, so the old file must stay untouched; an old file
// of full length grows by nothing and is written even with 0 free.
TEST(SaveProgramFile, InPlaceOnlyWhereTheWriteCanComplete) {
  struct Case {
    const char* what;
    std::size_t old_length;
    std::int64_t available;
    SaveResult result;
  };
  const Case cases[] = {
      {"a shorter old file and too little room for the growth", 100, 4096, SAVE_NO_SPACE},
      {"an empty old file and no room", 0, 0, SAVE_NO_SPACE},
      {"room for exactly the growth", 100, kRomFileSize - 100, SAVE_DONE},
      {"an old file as long as the new one", kRomFileSize, 0, SAVE_DONE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fs;
    const std::string old_file(c.old_length, 'o');
    fs.files["ABC.ROM"] = old_file;
    fs.available = c.available;
    fs.room = static_cast<std::size_t>(c.available) + c.old_length;  // the disk holds no more
    EXPECT_EQ(save_program_file(fs, "ABC.ROM", std::string(kRomFileSize, 'n')), c.result);
    EXPECT_EQ(fs.files["ABC.ROM"], c.result == SAVE_DONE ? std::string(kRomFileSize, 'n') : old_file);
    EXPECT_EQ(fs.open_handles(), 0u);
  }
}

TEST(SaveProgramFile, InPlaceCutsALongerOldFile) {
  MemoryFileSystem fs;
  // With no free space the save goes in place. Unless the file is cut afterwards, the last 49 old
  // bytes would remain behind the new contents.
  fs.files["ABC.ROM"] = std::string(kRomFileSize + 49, 'o');
  fs.available = 0;
  EXPECT_EQ(save_program_file(fs, "ABC.ROM", std::string(kRomFileSize, 'n')), SAVE_DONE);
  EXPECT_EQ(fs.files["ABC.ROM"], std::string(kRomFileSize, 'n'));
}

TEST(SaveProgramFile, NamesOutsideTheDirectoryAndOtherCases) {
  MemoryFileSystem fs;
  fs.files["abc.rom"] = "old";
  EXPECT_EQ(save_program_file(fs, "../X.ROM", "new"), SAVE_INVALID_NAME);
  EXPECT_EQ(save_program_file(fs, "A/B.ROM", "new"), SAVE_INVALID_NAME);
  EXPECT_EQ(fs.files.size(), 1u);
  // DOS matched names in any case: the file that is there is the one written.
  EXPECT_EQ(save_program_file(fs, "ABC.ROM", "new"), SAVE_DONE);
  // The old spelling stays the key: no second file ABC.ROM appears beside abc.rom.
  EXPECT_EQ(fs.files, (std::map<std::string, std::string>{{"abc.rom", "new"}}));
}

TEST(LoadProgramFile, ReadsListedFilesOnly) {
  MemoryFileSystem fs;
  fs.files["abc.rom"] = "contents";
  // One byte over the limit, the smallest size that must be refused.
  fs.files["BIG.ROM"] = std::string(kRomFileMaxSize + 1, 'x');
  std::string contents;
  EXPECT_EQ(load_program_file(fs, "abc.ROM", contents), FILE_OK);
  EXPECT_EQ(contents, "contents");
  EXPECT_EQ(load_program_file(fs, "ABC.ROM", contents), FILE_OK);
  EXPECT_EQ(load_program_file(fs, "NONAME.ROM", contents), FILE_FAILED);
  EXPECT_EQ(load_program_file(fs, "BIG.ROM", contents), FILE_TOO_LARGE);
  // Reset so that the zero below proves the path was refused before any read, not after a failed
  // one.
  fs.reads = 0;
  EXPECT_EQ(load_program_file(fs, "../abc.rom", contents), FILE_FAILED);
  EXPECT_EQ(fs.reads, 0);
}

}  // namespace
}  // namespace kv570
