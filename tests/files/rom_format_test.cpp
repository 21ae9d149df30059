#include "files/rom_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/rom_files.h"

namespace kv570 {
namespace {

using testing::filled_info;
using testing::patterned_image;
using testing::text30;

// A tail without CR LF becomes one more line with a marker in front, so a file that lacks its last
// line end fails the line count instead of passing unnoticed.
std::vector<std::string> split_crlf_lines(const std::string& file) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = file.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(file.substr(start, end - start));
  }
  if (start != file.size()) lines.push_back("<unterminated>" + file.substr(start));
  return lines;
}

TEST(RomFormat, WritesTheFixedLayout) {
  FileInfo info = filled_info();
  // comment[3] is the last of the eight header texts, so it lands in lines[8], behind the date and
  // seven others. Its commas must go out as they are, although commas also separate the data
  // bytes.
  info.comment[3] = text30("A, B: C,,::");
  const std::string file = write_rom_file({2024, 3, 7}, info, patterned_image());

  ASSERT_EQ(file.size(), kRomFileSize);
  EXPECT_EQ(kRomFileSize, 6560u);
  const std::vector<std::string> lines = split_crlf_lines(file);
  // 9 header lines and 128 data lines of 16 bytes each: 9 * 32 + 128 * 49 = 6560.
  ASSERT_EQ(lines.size(), 137u);
  EXPECT_EQ(lines[0], "2024/03/07                    ");
  EXPECT_EQ(lines[1], std::string(info.name.data(), 30));
  EXPECT_EQ(lines[8], "A, B: C,,::                   ");
  // Bytes 0..15 of the pattern: 16n * 7 + 3 + 7i.
  EXPECT_EQ(lines[9], "03,0A,11,18,1F,26,2D,34,3B,42,49,50,57,5E,65,6C");
  for (std::size_t n = 9; n < lines.size(); ++n) {
    // 16 pairs of digits and 15 commas make 47 characters.
    EXPECT_EQ(lines[n].size(), 47u) << "line " << n + 1;
    EXPECT_EQ(lines[n].find_first_not_of("0123456789ABCDEF,"), std::string::npos) << "line " << n + 1;
  }
}

TEST(RomFormat, ErasedBlockLineAndUnfilledHeader) {
  EepromImage image{};
  image.bytes.fill(0xFF);
  FileInfo never_filled{};  // zero bytes, as after start-up
  const std::string file = write_rom_file({1999, 12, 31}, never_filled, image);
  const std::vector<std::string> lines = split_crlf_lines(file);
  ASSERT_EQ(lines.size(), 137u);
  // Zero bytes in the record go out as blanks, so a header that was never filled still gives lines
  // of full width.
  EXPECT_EQ(lines[2], std::string(30, ' '));
  EXPECT_EQ(lines[136], "FF,FF,FF,FF,FF,FF,FF,FF,FF,FF,FF,FF,FF,FF,FF,FF");

  RomText date{};
  FileInfo info{};
  // The date is no part of FileInfo: the reader hands back its whole 30-character line in a
  // separate argument, trailing blanks included.
  EXPECT_EQ(read_rom_file(file, date, info, image), ROM_READ_OK);
  EXPECT_EQ(std::string(date.data(), 30), "1999/12/31                    ");
}

TEST(RomFormat, SavedFileReadsBackIdentically) {
  const FileInfo written = filled_info();
  const EepromImage image = patterned_image();
  const std::string file = write_rom_file({2031, 1, 2}, written, image);

  RomText date{};
  FileInfo info{};
  // The ROM text holds no file name, so the reader must leave this field as the caller set it.
  info.file_name = {'K', 'E', 'E', 'P', ' ', ' ', ' ', ' ', '\0'};
  EepromImage read{};
  ASSERT_EQ(read_rom_file(file, date, info, read), ROM_READ_OK);
  EXPECT_EQ(read, image);
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(*header_texts(info)[i], *header_texts(written)[i]) << "header text " << i;
  EXPECT_EQ(std::string(info.file_name.data()), "KEEP    ");
  // Saving what was read, with the same date, must give the same bytes again.
  EXPECT_EQ(write_rom_file({2031, 1, 2}, info, read), file);
}

// Files written elsewhere hold any bytes in their header texts: they load
// byte for byte, and a re-save writes them back but for those no reader could
// take back.
TEST(RomFormat, HeaderBytesAreKeptAsTheFileHasThem) {
  struct Case {
    const char* what;
    std::size_t line;  // 1 = the date line, 2..9 the header texts
    std::size_t column;
    char byte;
    char written;  // what a re-save writes
  };
  const Case cases[] = {
      {"a zero byte", 2, 0, '\0', ' '},
      {"a tab", 3, 5, '\t', '\t'},
      {"an escape", 9, 29, '\x1B', '\x1B'},
      {"a CR inside", 5, 10, '\r', '\r'},
      {"a CR last", 6, 29, '\r', '\r'},
      {"the end-of-file mark inside", 4, 3, '\x1A', ' '},
      {"a delete", 7, 0, '\x7F', '\x7F'},
      {"a byte above 0x7F", 8, 1, '\xFF', '\xFF'},
      {"a control byte in the date", 1, 12, '\x01', ' '},
  };
  const EepromImage image = patterned_image();
  const std::string file = write_rom_file({2024, 3, 7}, filled_info(), image);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string with_byte = file;
    with_byte[(c.line - 1) * 32 + c.column] = c.byte;
    RomText date{};
    FileInfo info{};
    EepromImage read{};
    // A CR in the last column gives CR CR LF, so the reader has to go by the width of the line and
    // must not stop at the first CR.
    ASSERT_EQ(read_rom_file(with_byte, date, info, read), ROM_READ_OK);
    EXPECT_EQ(read, image);
    FileInfo expected = filled_info();
    if (c.line == 1) {
      EXPECT_EQ(date[c.column], c.byte);
    } else {
      (*header_texts(expected)[c.line - 2])[c.column] = c.byte;
    }
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(*header_texts(info)[i], *header_texts(expected)[i]) << "header text " << i;

    // The date line is made anew; the header texts go back as read.
    std::string resaved = file;
    if (c.line != 1) resaved[(c.line - 1) * 32 + c.column] = c.written;
    EXPECT_EQ(write_rom_file({2024, 3, 7}, info, read), resaved);
  }
}

// Replaces every CR LF by LF, or lower-cases the data lines.
std::string with_lf_only(std::string file) {
  // Each pass removes one CR, so the search can start from the front again and still come to an
  // end.
  for (std::size_t at; (at = file.find("\r\n")) != std::string::npos;) file.erase(at, 1);
  return file;
}

std::string with_lower_case_hex(std::string file) {
  // Starts behind the header, whose capitals are text and must stay. The offset counts CR LF line
  // ends, so this has to run before with_lf_only: with LF alone the header is 9 * 31 = 279 bytes,
  // and the first nine data characters would be skipped.
  for (std::size_t i = kRomHeaderLines * 32; i < file.size(); ++i) {
    if (file[i] >= 'A' && file[i] <= 'F') file[i] = static_cast<char>(file[i] - 'A' + 'a');
  }
  return file;
}

TEST(RomFormat, AcceptedVariants) {
  const EepromImage image = patterned_image();
  const std::string file = write_rom_file({2024, 3, 7}, filled_info(), image);
  const std::string header_only = file.substr(0, kRomHeaderLines * 32);
  const std::string two_blocks = file.substr(0, kRomHeaderLines * 32 + 2 * 49);
  EepromImage erased{};
  erased.bytes.fill(0xFF);
  EepromImage two_blocks_over_erased = erased;
  std::copy_n(image.bytes.begin(), 32, two_blocks_over_erased.bytes.begin());

  struct Case {
    const char* what;
    std::string contents;
    EepromImage expected;
  };
  const Case cases[] = {
      {"LF line ends", with_lf_only(file), image},
      {"lower-case hex digits", with_lower_case_hex(file), image},
      {"LF and lower case together", with_lf_only(with_lower_case_hex(file)), image},
      {"a DOS end-of-file mark after the last line", file + "\x1A", image},
      {"only the header changes no image byte", header_only, erased},
      {"two data lines replace two blocks only", two_blocks, two_blocks_over_erased},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RomText date{};
    FileInfo info{};
    // Starting from 0xFF shows which bytes the file supplied: blocks without a data line must keep
    // this value.
    EepromImage read = erased;
    ASSERT_EQ(read_rom_file(c.contents, date, info, read), ROM_READ_OK);
    EXPECT_EQ(read, c.expected);
    EXPECT_EQ(info.name, filled_info().name);
    EXPECT_EQ(std::string(date.data(), 10), "2024/03/07");
  }
}

TEST(RomFormat, RefusedFilesChangeNothing) {
  const std::string file = write_rom_file({2024, 3, 7}, filled_info(), patterned_image());
  const std::size_t data_start = kRomHeaderLines * 32;
  std::string short_header = file;
  short_header.erase(40, 1);  // line 2 one character short
  std::string long_header = file;
  long_header.insert(40, "X");
  std::string short_data = file;
  // This is the sixth data line. Five good ones come before it, so a reader that stored blocks as
  // it went would be caught by the image comparison below.
  short_data.erase(data_start + 49 * 5 + 10, 1);
  std::string binary = file;
  binary[data_start + 7] = '\0';
  std::string lone_cr = file;
  // Offset 20 of a data line is a comma, and the CR put there has no LF after it.
  lone_cr[data_start + 49 * 2 + 20] = '\r';
  std::string mark_in_data = file;
  mark_in_data[data_start + 49 * 2 + 2] = '\x1A';
  std::string mark_starting_a_header_line = file;
  // Inside a header line the same mark is accepted, as at column 3 in the test of header bytes; at
  // column 0 the result is a short line.
  mark_starting_a_header_line[32 * 3] = '\x1A';

  struct Case {
    const char* what;
    std::string contents;
    RomReadResult result;
  };
  // A header line one character too long has text where CR LF is due, hence the missing line end.
  // The ten bytes of the binary case shift the date line in the same way. Its literal is split
  // after the first byte because the E that follows is a hex digit and would join the escape, and
  // its length is given because it holds zero bytes.
  const Case cases[] = {
      {"empty file", "", ROM_SHORT_LINE},
      {"header line one character short", short_header, ROM_SHORT_LINE},
      {"header line one character long", long_header, ROM_MISSING_LINE_END},
      {"data line one character short", short_data, ROM_SHORT_LINE},
      {"last data line without line end", file.substr(0, file.size() - 2), ROM_MISSING_LINE_END},
      {"file ends inside the header", file.substr(0, 100), ROM_SHORT_LINE},
      {"an empty line after a data line", file.substr(0, data_start + 49) + "\r\n", ROM_SHORT_LINE},
      {"129 data lines", file + file.substr(data_start, 49), ROM_TOO_MANY_LINES},
      {"129 LF data lines", with_lf_only(file + file.substr(data_start, 49)), ROM_TOO_MANY_LINES},
      {"a zero byte in a data line", binary, ROM_NOT_TEXT},
      {"a CR inside a data line", lone_cr, ROM_NOT_TEXT},
      {"an end-of-file mark inside a data line", mark_in_data, ROM_NOT_TEXT},
      {"an end-of-file mark starting a header line", mark_starting_a_header_line, ROM_SHORT_LINE},
      {"binary data", std::string("\x7F" "ELF\x02\x01\x01\0\0\0", 10) + file, ROM_MISSING_LINE_END},
  };
  const FileInfo before = testing::other_info();
  EepromImage erased{};
  erased.bytes.fill(0xFF);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The outputs start with known values, so even a partial write before the error shows.
    RomText date = text30("untouched");
    FileInfo info = before;
    EepromImage image = erased;
    EXPECT_EQ(read_rom_file(c.contents, date, info, image), c.result);
    EXPECT_EQ(image, erased);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(*header_texts(info)[i], *header_texts(before)[i]);
    EXPECT_EQ(date, text30("untouched"));
  }
}

}  // namespace
}  // namespace kv570
