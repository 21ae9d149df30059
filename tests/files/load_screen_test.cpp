/*
 * Drives the load screen from a script of key presses and compares the screen and the ProgramData
 * it leaves behind. The keys must be queued before f.load(), which runs until Esc leaves the
 * screen. Control passes from Enter to choosing a name, then to a Y/N question, then to reading
 * the file, with a second question if the data type differs. Choosing already stores the name and
 * path, so many expected results differ from the starting data even when nothing was loaded.
 */
#include "files/load_screen.h"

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

constexpr std::uint16_t kYes = 0x1579;
constexpr std::uint16_t kNo = 0x316E;

// A file of this radio's data (byte 62 is 2) holding a program that differs from a new one.
struct ProgramFile {
  ProgramData program;
  std::string contents;
};
// Builds a program and the file text that holds it from the same image, so both sides of a later
// comparison agree. Byte 62 is set after encoding, so `data_type` stands whatever the encoder put
// there, and before writing, so the file carries it.
ProgramFile program_file(std::uint8_t data_type = 2, std::string_view customer = "Hill Radio Service Ltd.") {
  ProgramFile file{testing::new_program(), {}};
  file.program.group.channels[0].rx_frequency = 1234;
  file.program.common.scan_resume_time = 7;
  encode_image(file.program, file.program.image);
  file.program.image[62] = data_type;
  FileInfo info = testing::filled_info();
  info.name = text30(customer);
  file.contents = write_rom_file({2023, 11, 30}, info, file.program.image);
  return file;
}

// The program expected after loading `file` in place of `before`.
ProgramData loaded(const ProgramData& before, const ProgramFile& file, std::string_view name) {
  // Starts from `before`, so whatever decoding does not touch keeps its old value. The name goes
  // in after the header has been read into file_info, and the path last, because it is made from
  // the name. `name` must be padded to eight characters, or the tail of an earlier name could
  // remain.
  ProgramData expected = before;
  decode_image(file.program.image, expected);
  expected.image = file.program.image;
  RomText date{};
  EXPECT_EQ(read_rom_file(file.contents, date, expected.file_info, expected.image), ROM_READ_OK);
  expected.file_header_set = 1;
  std::copy(name.begin(), name.end(), expected.file_info.file_name.begin());
  expected.file_info.file_path = make_file_path(expected.file_info.file_name);
  return expected;
}

// Screen rows are compared at their full 80 columns, so leftovers behind the text are caught too.
std::string padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

TEST(LoadScreen, DrawsUpToFortyFiveNamesFiveARow) {
  FilesFixture f;
  // 47 files, two more than fit, named F10 to F56. Alternating extensions show that both spellings
  // are listed.
  for (int i = 0; i < 47; ++i) f.fs.files["F" + std::to_string(10 + i) + (i % 2 ? ".rom" : ".ROM")] = "";
  f.fs.files["README.TXT"] = "";
  f.console.press(raw::kEsc);
  f.load();
  EXPECT_EQ(f.row(1), padded("Rel 1.0     \xB3      KV570 ZRT                \xB3    LOAD PROGRAM FROM DISK"));
  EXPECT_EQ(f.row(2), std::string(80, ' '));
  EXPECT_EQ(f.row(5), padded(" FILE NAME     :  NONAME"));
  EXPECT_EQ(f.attr(2, 5), 0x1F);
  EXPECT_EQ(f.attr(19, 5), 0x07);
  EXPECT_EQ(f.row(11), padded("      FILE NAME"));
  EXPECT_EQ(f.row(12), std::string(80, ' '));
  for (int r = 0; r < 9; ++r) {
    std::string expected(80, ' ');
    // Entries are 14 columns apart. The last one, r = 8 and c = 4, is F54; the extension is not
    // drawn.
    for (int c = 0; c < 5; ++c) expected.replace(static_cast<std::size_t>(6 + 14 * c), 3, "F" + std::to_string(10 + 5 * r + c));
    EXPECT_EQ(f.row(13 + r), expected) << "row " << 13 + r;
  }
  // F55 and F56 would come here if the list ran past its ninth row.
  EXPECT_EQ(f.row(22), std::string(80, ' '));
  EXPECT_EQ(f.row(25), padded(" Esc = Back To Main Menu"));
  EXPECT_EQ(f.data.file_header_set, 0);
}

TEST(LoadScreen, CursorKeysCycleThroughTheFilesAndStartOver) {
  FilesFixture f;
  for (const char* name : {"C.ROM", "a.rom", "B.ROM"}) f.fs.files[name] = "";
  f.console.press({raw::kF5, raw::kEnter, raw::kDown, raw::kRight, raw::kUp, raw::kLeft, 0x1E61, raw::kEnter, raw::kEsc});
  f.load();
  // The sorted list is B, C, a. The four cursor keys all step forward: Down gives C, Right a, Up
  // starts over at B and Left gives C again. The letter key after them changes nothing.
  const char* const shown[] = {"B       ", "C       ", "a       ", "B       ", "C       ", "C       "};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(f.text_at_wait(i + 2, 10, 24, 8), shown[i]) << "key wait " << i + 2;
  EXPECT_TRUE(f.was_shown("Input File Name(F1=NONAME,F2=INPUT,CURSOR KEYS=NEXT FILE)"));
  // Choosing sets the header fields, even though Esc then declined the load.
  EXPECT_EQ(std::string(f.data.file_info.file_name.data()), "C       ");
  EXPECT_EQ(std::string(f.data.file_info.file_path.data()), "C.ROM");
  EXPECT_EQ(f.text(19, 5, 8), "C       ");
  EXPECT_EQ(f.data.file_header_set, 1);
}

TEST(LoadScreen, LoadsTheChosenFileAndStaysOpen) {
  FilesFixture f;
  const ProgramFile first = program_file(2, "First Customer");
  const ProgramFile second = program_file(2, "Second Customer");
  f.fs.files["abc.rom"] = first.contents;
  f.fs.files["SECOND.ROM"] = second.contents;
  const ProgramData before = f.data;
  // The list starts with SECOND; F2 types abc, which loads abc.rom.
  f.console.press({raw::kEnter, raw::kF2});
  f.console.type("abc     ");
  f.console.press({kYes, raw::kF5});
  // The screen is still open: the next load takes SECOND from the list.
  f.console.press({raw::kEnter, raw::kEnter, kYes, raw::kEsc});
  f.load();
  EXPECT_FALSE(f.was_shown("*** WARNING KV570 DATA ***"));

  // At the first key after loading abc.rom, its header was shown.
  const std::size_t after_first = 12;  // Enter, F2, eight characters, Y: then F5 is read
  // Stops the test if the script ended early, since the screen at that key wait would not exist.
  ASSERT_GT(f.key_waits(), after_first);
  EXPECT_EQ(f.text_at_wait(after_first, 30, 3, 42), "DATE      : 2023/11/30                    ");
  EXPECT_EQ(f.text_at_wait(after_first, 30, 4, 42), "NAME      : First Customer                ");
  EXPECT_EQ(f.text_at_wait(after_first, 19, 5, 8), "ABC     ");
  EXPECT_EQ(f.text_at_wait(after_first, 5, 8, 15), std::string(15, ' '));

  // The expected data is built by two loads in a row, the second on top of the first, as on the
  // real screen.
  EXPECT_TRUE(f.data == loaded(loaded(before, first, "ABC     "), second, "SECOND  "));
  // Index 29 is screen column 30. Comparing through to the right edge shows that nothing of the
  // first file's header is left.
  EXPECT_EQ(f.row(3).substr(29), "DATE      : 2023/11/30                             ");
  EXPECT_EQ(f.row(4).substr(29), "NAME      : Second Customer                        ");
  EXPECT_EQ(f.row(5).substr(29), "ADDRESS   : 12 Harbour Road                        ");
  EXPECT_EQ(f.row(6).substr(29), "            Portsmouth PO1 3AB                     ");
  EXPECT_EQ(f.row(7).substr(29), "TELEPHONE : +44 23 9200 0000                       ");
  EXPECT_EQ(f.row(8).substr(29), "COMMENT   : Fleet: 12 units, UHF                   ");
  EXPECT_EQ(f.row(11).substr(29), "            Serviced 2024                          ");
  EXPECT_EQ(f.attr(42, 4), 0x07);
}

TEST(LoadScreen, TypedNameReplacesTheShownOne) {
  struct Case {
    const char* what;
    std::vector<std::uint16_t> keys;  // after F2, over the shown SECOND
    const char* path;
  };
  const std::uint16_t a = raw_code_for_char('a'), b = raw_code_for_char('b'), c = raw_code_for_char('c');
  const std::uint16_t x = raw_code_for_char('x'), f3 = 0x3D00;  // F3: a key the editor ignores
  // The first character typed replaces the whole shown name, and an ignored key does not use up
  // that chance. Once the cursor has moved, typing changes single characters: Right and then x
  // turn SECOND into SXCOND. No file of the typed name is needed, because the path is stored
  // before the Y/N question.
  const Case cases[] = {
      {"abc", {a, b, c, raw::kEnter}, "ABC.ROM"},
      {"an ignored key first", {f3, a, b, c, raw::kEnter}, "ABC.ROM"},
      {"cursor moved first: typing overwrites", {raw::kRight, x, raw::kEnter}, "SXCOND.ROM"},
      {"Enter keeps the shown name", {raw::kEnter}, "SECOND.ROM"},
      {"Esc keeps the shown name", {raw::kEsc}, "SECOND.ROM"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    FilesFixture f;
    f.fs.files["SECOND.ROM"] = program_file().contents;
    f.console.press({raw::kEnter, raw::kF2});
    for (std::uint16_t k : test.keys) f.console.press(k);
    f.console.press(raw::kEsc);  // at the Y/N question
    f.load();
    EXPECT_EQ(std::string(f.data.file_info.file_path.data()), test.path);
  }
}

TEST(LoadScreen, OtherRadiosDataAsksFirst) {
  for (const bool accept : {false, true}) {
    SCOPED_TRACE(accept ? "Y" : "N");
    FilesFixture f;
    // A data type other than 2 brings up the warning.
    const ProgramFile file = program_file(0x00);
    f.fs.files["OTHER.ROM"] = file.contents;
    f.data.file_info = testing::other_info();
    const ProgramData before = f.data;
    // Enter and Enter take the file and Y starts the load. At the warning, x is no valid answer
    // and gives the input error, Enter dismisses that, and only then does the real answer count.
    f.console.press({raw::kEnter, raw::kEnter, kYes, 0x2D78, raw::kEnter, accept ? kYes : kNo, raw::kEsc});
    f.load();
    EXPECT_TRUE(f.was_shown("*** WARNING KV570 DATA *** Do you want to proceed ?"));
    EXPECT_TRUE(f.was_shown("INPUT ERROR !! Press any key to continue ..."));
    EXPECT_TRUE(f.was_shown("DATA LOADING !!"));
    if (accept) {
      EXPECT_TRUE(f.data == loaded(before, file, "OTHER   "));
    } else {
      // The image holds the file's data; the program and its header stay.
      ProgramData expected = before;
      expected.image = file.program.image;
      expected.file_header_set = 1;
      expected.file_info.file_name = {'O', 'T', 'H', 'E', 'R', ' ', ' ', ' ', '\0'};
      expected.file_info.file_path = make_file_path(expected.file_info.file_name);
      EXPECT_TRUE(f.data == expected);
      // Eleven columns are the width of the label "NAME      :", so the declined file's header was
      // not drawn.
      EXPECT_EQ(f.text(30, 4, 11), std::string(11, ' '));
    }
  }
}

TEST(LoadScreen, BrokenFilesGiveLoadErrorAndChangeNothing) {
  const std::string good = program_file().contents;
  const std::size_t data_start = kRomHeaderLines * 32;
  std::string short_line = good;
  // Removes one character from the fourth data line, which shifts everything behind it by one.
  short_line.erase(data_start + 49 * 3 + 5, 1);
  std::string not_text = good;
  not_text[data_start + 100] = '\x01';
  struct Case {
    const char* what;
    const char* file_name;
    std::string contents;
  };
  const Case cases[] = {
      {"a short line", "NONAME.ROM", short_line},
      {"no line end after the last line", "NONAME.ROM", good.substr(0, good.size() - 2)},
      {"129 data lines", "NONAME.ROM", good + good.substr(data_start, 49)},
      {"not text", "NONAME.ROM", not_text},
      {"no such file", "OTHER.ROM", good},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FilesFixture f;
    f.fs.files[c.file_name] = c.contents;
    f.data.file_info = testing::other_info();
    // A recognisable filling: an image partly overwritten before the error was noticed would no
    // longer match `before`.
    f.data.image.bytes.fill(0x5A);
    const ProgramData before = f.data;
    // F1 takes NONAME.
    f.console.press({raw::kEnter, raw::kF1, kYes, raw::kEnter, raw::kEsc});
    f.load();
    EXPECT_TRUE(f.was_shown("LOAD ERROR !!   Press any key to continue ..."));
    // Only the fields set by choosing the name may differ. The image, the program and the rest of
    // the header must be as they were.
    ProgramData expected = before;
    expected.file_header_set = 1;
    expected.file_info.file_name = {'N', 'O', 'N', 'A', 'M', 'E', ' ', ' ', '\0'};
    expected.file_info.file_path = make_file_path(expected.file_info.file_name);
    EXPECT_TRUE(f.data == expected);
    EXPECT_EQ(f.text(5, 8, 15), std::string(15, ' '));
    EXPECT_EQ(f.row(22), std::string(80, ' '));
  }
}

TEST(LoadScreen, WithoutFilesEnterAsksForNoname) {
  FilesFixture f;
  // With no files there is no list to step through, so Enter leads straight to the Y/N question
  // for NONAME. Y fails, Enter dismisses the error, and the second round is declined with N.
  f.console.press({raw::kEnter, kYes, raw::kEnter, raw::kEnter, kNo, raw::kEsc});
  f.load();
  EXPECT_TRUE(f.was_shown("LOAD ERROR !!   Press any key to continue ..."));
  EXPECT_FALSE(f.was_shown("CURSOR KEYS=NEXT FILE"));
  EXPECT_EQ(std::string(f.data.file_info.file_path.data()), "NONAME.ROM");
  // The missing name is noticed from the listing, without trying to read a file.
  EXPECT_EQ(f.fs.reads, 0);
}

TEST(LoadScreen, EscWhileChoosingReturns) {
  FilesFixture f;
  f.fs.files["A.ROM"] = "";
  f.console.press({raw::kEnter, raw::kEsc});
  f.load();
  // Esc before a name is taken leaves the header unset, unlike Esc at the Y/N question, which
  // comes after the name was stored.
  EXPECT_EQ(f.data.file_header_set, 0);
}

}  // namespace
}  // namespace kv570
