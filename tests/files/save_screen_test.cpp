/*
 * Drives the save screen through a fixture with queued keys and a map of files in memory, then
 * checks the screen, the program record and the files. Keys have to be queued before save() runs,
 * and a run starts with the cursor on FILE NAME; Down goes on through NAME, ADDRESS, TELEPHONE and
 * COMMENT to SAVE FILE. A successful save ends the screen by itself, while a failed one returns to
 * it and needs Esc. Rows and columns count from 1, with labels at column 18 and their values at
 * column 35.
 */
#include "files/save_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec/codec.h"
#include "files/rom_format.h"
#include "support/files_fixture.h"
#include "support/rom_files.h"

namespace kv570 {
namespace {

using testing::FilesFixture;
using testing::text30;
namespace raw = testing::raw;

// Rows are compared over the full 80 columns, so leftovers to the right of a text count as a
// difference.
std::string padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

// Keys from FILE NAME to SAVE FILE, Enter and Y.
void press_save_and_yes(FilesFixture& f) {
  // Counts on the cursor being on FILE NAME, where it also stays after that item was edited.
  for (int i = 0; i < 5; ++i) f.console.press(raw::kDown);
  f.console.press(raw::kEnter);
  f.console.type("y");
}

TEST(SaveScreen, FirstSaveShowsNonameAndBlankHeader) {
  FilesFixture f;
  f.console.press(raw::kEsc);
  f.save();
  EXPECT_EQ(f.row(1), padded("Rel 1.0     \xB3      KV570 ZRT                \xB3    SAVE PROGRAM TO DISK"));
  EXPECT_EQ(f.row(2), "  Remaining Selcall Menus : 7         Remaining Channels : 16                   ");
  EXPECT_EQ(f.attr(80, 2), 0x70);
  EXPECT_EQ(f.row(5), padded("                 FILE NAME      : NONAME"));
  EXPECT_EQ(f.row(7), padded("                 NAME           :"));
  EXPECT_EQ(f.row(9), padded("                 ADDRESS        :"));
  EXPECT_EQ(f.row(12), padded("                 TELEPHONE      :"));
  EXPECT_EQ(f.row(14), padded("                 COMMENT        :"));
  EXPECT_EQ(f.row(19), padded("                 SAVE FILE"));
  EXPECT_EQ(f.row(25), padded(" Esc = Back To Main Menu"));
  EXPECT_EQ(f.text_at_wait(0, 18, 5, 16), "FILE NAME      :");
  // 0x1F marks the item under the cursor: the label has it, while its value at column 35 and the
  // next label keep 0x07.
  EXPECT_EQ(f.attr(18, 5), 0x1F);
  EXPECT_EQ(f.attr(35, 5), 0x07);
  EXPECT_EQ(f.attr(18, 7), 0x07);

  EXPECT_EQ(std::string(f.data.file_info.file_name.data()), "NONAME  ");
  // The name is padded to eight characters, the path is not.
  EXPECT_EQ(std::string(f.data.file_info.file_path.data()), "NONAME.ROM");
  for (const RomText* text : header_texts(f.data.file_info)) EXPECT_EQ(*text, text30(""));
  // Esc leaves the flag clear, though the record already holds NONAME and blank texts.
  EXPECT_EQ(f.data.file_header_set, 0);
  EXPECT_TRUE(f.fs.files.empty());
}

TEST(SaveScreen, ShowsAHeaderAlreadySet) {
  FilesFixture f;
  // With the flag set, the screen has to show the record as it is; with it clear, it starts from
  // NONAME and blank texts.
  f.data.file_header_set = 1;
  f.data.file_info = testing::filled_info();
  f.data.file_info.file_name = {'H', 'I', 'L', 'L', ' ', ' ', ' ', ' ', '\0'};
  f.console.press(raw::kEsc);
  f.save();
  // One row for each text in the order of header_texts: name, two address lines, telephone, four
  // comment lines. The skipped rows separate the items.
  const int rows[8] = {7, 9, 10, 12, 14, 15, 16, 17};
  EXPECT_EQ(f.text(35, 5, 8), "HILL    ");
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(f.text(35, rows[i], 30), std::string(header_texts(f.data.file_info)[i]->data(), 30)) << "row " << rows[i];
  }
}

TEST(SaveScreen, FirstSaveWritesTheEncodedNewProgramAsNoname) {
  FilesFixture f;
  ProgramData encoded = f.data;
  // The expected image is encoded from a copy before the save, since the save itself puts the
  // encoded image into f.data.
  encode_image(encoded, encoded.image);
  press_save_and_yes(f);
  f.save();

  ASSERT_EQ(f.fs.files.size(), 1u);
  const std::string& file = f.fs.files["NONAME.ROM"];
  EXPECT_EQ(file.size(), 6560u);
  FileInfo blank{};
  for (RomText* text : header_texts(blank)) text->fill(' ');
  EXPECT_EQ(file, write_rom_file({2024, 3, 7}, blank, encoded.image));
  EXPECT_EQ(file.substr(0, 32), "2024/03/07                    \r\n");
  EXPECT_TRUE(f.data.image == encoded.image);
}

// The path is the name up to its first blank plus .ROM, so AB CD gives AB.ROM, and a name that
// starts with a blank falls back to NONAME.ROM. The field on the screen still shows the name as
// typed, in capitals.
TEST(SaveScreen, FileNameGivesTheFilePath) {
  struct Case {
    const char* what;
    std::vector<std::uint16_t> keys;  // after Enter on FILE NAME
    std::string shown;
    std::string file;
  };
  const auto typed = [](std::string_view text) {
    std::vector<std::uint16_t> keys;
    for (char c : text) keys.push_back(raw_code_for_char(c));
    return keys;
  };
  // Meant for names shorter than eight characters: a full field ends the edit by itself, and a
  // further Enter would open FILE NAME again.
  const auto then_enter = [](std::vector<std::uint16_t> keys) {
    keys.push_back(raw::kEnter);
    return keys;
  };
  // Puts keys before the first typed character. A cursor key or Delete there turns replacing into
  // overwriting: abc over NONAME leaves ABCAME, and after Delete the x goes over ONAME to give
  // XNAME. The ignored key has no such effect.
  const auto after = [](std::vector<std::uint16_t> first, const std::vector<std::uint16_t>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
  };
  const std::uint16_t f3 = 0x3D00;  // a key the editor ignores
  // The first character typed replaces the whole of NONAME.
  const Case cases[] = {
      {"abc", then_enter(typed("abc")), "ABC     ", "ABC.ROM"},
      {"abc and blanks", typed("abc     "), "ABC     ", "ABC.ROM"},
      {"a blank first", then_enter(typed(" ")), "        ", "NONAME.ROM"},
      {"eight characters", typed("ABCDEFGH"), "ABCDEFGH", "ABCDEFGH.ROM"},
      {"cut at the first blank", then_enter(typed("ab cd")), "AB CD   ", "AB.ROM"},
      {"an ignored key first", after({f3}, then_enter(typed("abc"))), "ABC     ", "ABC.ROM"},
      {"cursor moved first: typing overwrites", after({raw::kRight, raw::kLeft}, then_enter(typed("abc"))),
       "ABCAME  ", "ABCAME.ROM"},
      {"Delete first: typing overwrites", after({raw::kDelete}, then_enter(typed("x"))), "XNAME   ", "XNAME.ROM"},
      {"Enter keeps NONAME", {raw::kEnter}, "NONAME  ", "NONAME.ROM"},
      {"Esc keeps NONAME", {raw::kEsc}, "NONAME  ", "NONAME.ROM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FilesFixture f;
    f.console.press(raw::kEnter);
    for (auto k : c.keys) f.console.press(k);
    press_save_and_yes(f);
    f.save();
    EXPECT_EQ(f.text(35, 5, 8), c.shown);
    EXPECT_EQ(std::string(f.data.file_info.file_name.data()), c.shown);
    EXPECT_EQ(std::string(f.data.file_info.file_path.data()), c.file);
    EXPECT_EQ(f.data.file_header_set, 1);
    EXPECT_TRUE(f.was_shown("Input File Name(MAX 8 CHARACTERS)"));
    ASSERT_EQ(f.fs.files.size(), 1u);
    // With a count of one, this also rules out a second file under the default name.
    EXPECT_EQ(f.fs.files.begin()->first, c.file);
  }
}

TEST(SaveScreen, TypingReplacesAPreviousNameButOverwritesHeaderTexts) {
  FilesFixture f;
  f.data.file_header_set = 1;
  f.data.file_info = testing::filled_info();
  // Seven letters, so that a tail would show behind the two new ones if typing did not replace the
  // whole name. The header text below does the reverse: LD NAME stays behind the typed N.
  f.data.file_info.file_name = {'H', 'I', 'L', 'L', 'T', 'O', 'P', ' ', '\0'};
  f.data.file_info.name = text30("OLD NAME");
  f.console.press(raw::kEnter);
  f.console.type("ab");
  // Enter ends the file name, Down goes to NAME and the second Enter opens it.
  f.console.press({raw::kEnter, raw::kDown, raw::kEnter});
  f.console.type("N");
  f.console.press({raw::kEnter, raw::kEsc});
  f.save();
  EXPECT_EQ(std::string(f.data.file_info.file_name.data()), "AB      ");
  // The path follows the edit at once; no save was asked for in this run.
  EXPECT_EQ(std::string(f.data.file_info.file_path.data()), "AB.ROM");
  EXPECT_EQ(f.data.file_info.name, text30("NLD NAME"));
}

TEST(SaveScreen, HeaderItemsEditTheirTextsAndEscKeepsThemWithoutAFile) {
  FilesFixture f;
  // Enter ends one line. ADDRESS and COMMENT then ask for their next line without a further key,
  // so the calls for their lines follow one another directly.
  const auto enter_text = [&](std::string_view text) {
    f.console.type(text);
    f.console.press(raw::kEnter);
  };
  f.console.press({raw::kDown, raw::kEnter});
  enter_text("Smith, J.: Radio");
  f.console.press({raw::kDown, raw::kEnter});
  enter_text("1 Road");
  enter_text("Town");
  f.console.press({raw::kDown, raw::kEnter});
  enter_text("555-0100");
  f.console.press({raw::kDown, raw::kEnter});
  enter_text("c1");
  enter_text("c2");
  f.console.type("xx");
  f.console.press(raw::kEsc);  // the third line stays, the fourth is still asked
  enter_text("c4");
  f.console.press(raw::kEsc);
  f.save();

  const FileInfo& info = f.data.file_info;
  EXPECT_EQ(info.name, text30("Smith, J.: Radio"));
  EXPECT_EQ(info.address[0], text30("1 Road"));
  EXPECT_EQ(info.address[1], text30("Town"));
  EXPECT_EQ(info.telephone, text30("555-0100"));
  EXPECT_EQ(info.comment[0], text30("c1"));
  EXPECT_EQ(info.comment[1], text30("c2"));
  // The typed xx is dropped and the line keeps the blanks it had.
  EXPECT_EQ(info.comment[2], text30(""));
  EXPECT_EQ(info.comment[3], text30("c4"));
  EXPECT_EQ(f.text(35, 7, 30), std::string(info.name.data(), 30));
  EXPECT_EQ(f.text(35, 10, 4), "Town");
  EXPECT_EQ(f.text(35, 17, 2), "c4");
  EXPECT_EQ(f.row(23), std::string(80, ' '));
  for (const char* prompt : {"Input Name(MAX 30 CHARACTERS)", "Input Address(MAX 60 CHARACTERS)",
                             "Input Telephone(MAX 30 CHARACTERS)", "Input Comment(MAX 120 CHARACTERS)"}) {
    EXPECT_TRUE(f.was_shown(prompt)) << prompt;
  }
  EXPECT_TRUE(f.fs.files.empty());

  // The next visit shows the edited header: it is not blanked again.
  f.data.file_header_set = 1;
  // The first run used up its keys, so this one needs its own Esc.
  f.console.press(raw::kEsc);
  f.save();
  EXPECT_EQ(f.text(35, 12, 8), "555-0100");
}

TEST(SaveScreen, SaveFileAnswers) {
  FilesFixture f;
  for (int i = 0; i < 5; ++i) f.console.press(raw::kDown);
  f.console.press(raw::kEnter);
  f.console.type("x");
  f.console.press(raw::kEnter);  // dismisses INPUT ERROR, the question comes again
  f.console.type("n");
  // Up and Down move to COMMENT and back to SAVE FILE; Enter then asks the question once more,
  // with Esc as the last key.
  f.console.press({raw::kUp, raw::kDown, raw::kEnter, raw::kEsc});
  f.save();
  EXPECT_TRUE(f.was_shown("INPUT ERROR !! Press any key to continue ..."));
  EXPECT_TRUE(f.fs.files.empty());
  // N went back to the item loop, where Up and Down moved the cursor again.
  EXPECT_EQ(f.attr(18, 19), 0x1F);
}

TEST(SaveScreen, FailuresShowTheirMessageAndKeepTheOldFile) {
  const std::string old_file = "old contents";
  struct Case {
    const char* what;
    const char* typed_name;  // over NONAME, with Enter
    // Free space as reported before the write starts.
    std::int64_t available;
    // Bytes a write can take before the disk is full; 3000 stops a file of 6560 partway.
    std::size_t room;
    FileResult write_result;
    const char* message;
  };
  const std::size_t all = std::numeric_limits<std::size_t>::max();
  // 6559 is one byte less than a file needs. The first case reports plenty of space and fails only
  // during the write, and the names with a slash or dots fail although the disk has room and the
  // write result is set to FILE_OK.
  const Case cases[] = {
      {"disk full while writing", nullptr, 1 << 20, 3000, FILE_OK, "INSUFFICIENT DISK SPACE !! Press any key to continue ..."},
      {"too little room for a new name", "NEW     ", 6559, all, FILE_OK, "INSUFFICIENT DISK SPACE !! Press any key to continue ..."},
      {"a failing write", nullptr, 1 << 20, all, FILE_FAILED, "FILE NAME IS AN INVALID PASS. Press any key to continue ..."},
      {"a name with a slash", "a/b     ", 1 << 20, all, FILE_OK, "FILE NAME IS AN INVALID PASS. Press any key to continue ..."},
      {"a name with dots", "..      ", 1 << 20, all, FILE_OK, "FILE NAME IS AN INVALID PASS. Press any key to continue ..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FilesFixture f;
    f.fs.files["NONAME.ROM"] = old_file;
    f.fs.available = c.available;
    f.fs.room = c.room;
    f.fs.write_result = c.write_result;
    if (c.typed_name != nullptr) {
      f.console.press(raw::kEnter);
      // The names are padded to eight characters, which ends the edit without another Enter.
      f.console.type(c.typed_name);
    }
    press_save_and_yes(f);
    f.console.press(raw::kEnter);  // dismisses the message
    f.console.press(raw::kEsc);    // still on the screen
    f.save();
    EXPECT_TRUE(f.was_shown(c.message));
    // The whole map is compared, so neither a partly written file nor one under the new name may
    // remain.
    EXPECT_EQ(f.fs.files, (std::map<std::string, std::string>{{"NONAME.ROM", old_file}}));
    EXPECT_EQ(f.row(22), std::string(80, ' '));
    EXPECT_EQ(f.row(23), std::string(80, ' '));
  }
}

TEST(SaveScreen, TooLittleRoomStillOverwritesTheFileOfThatName) {
  FilesFixture f;
  // Longer than a ROM file, so a size of 6560 afterwards means that no tail of the old contents is
  // left.
  f.fs.files["NONAME.ROM"] = std::string(7000, 'o');
  // Far less than 6560, yet the save goes through: the space check that stops a new name at 6559
  // free bytes does not hold back a name that exists already.
  f.fs.available = 100;
  press_save_and_yes(f);
  f.save();
  EXPECT_EQ(f.fs.files["NONAME.ROM"].size(), kRomFileSize);
  EXPECT_EQ(f.fs.files["NONAME.ROM"].substr(0, 10), "2024/03/07");
}

}  // namespace
}  // namespace kv570
