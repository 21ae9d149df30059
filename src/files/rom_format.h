#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "data/date_source.h"
#include "data/program_data.h"

namespace kv570 {

// A program file (".ROM"): a date line, the eight customer header texts and
// one line per image block, every line ended by CR LF. The first nine lines
// are 30 characters long, the block lines 47 ("FF,FF,...,FF").
inline constexpr std::size_t kRomTextLength = 30;
inline constexpr std::size_t kRomHeaderLines = 9;
inline constexpr std::size_t kRomDataLineLength = 47;
inline constexpr std::size_t kRomDataLines = kBlockCount;
inline constexpr std::size_t kRomFileSize =
    kRomHeaderLines * (kRomTextLength + 2) + kRomDataLines * (kRomDataLineLength + 2);
// A complete file and the end-of-file mark some DOS editors append.
inline constexpr std::size_t kRomFileMaxSize = kRomFileSize + 1;

using RomText = Text<kRomTextLength>;

// The eight header texts of a file in the order of its lines 2 to 9: name,
// address 1 and 2, telephone, comment 1 to 4.
std::array<RomText*, 8> header_texts(FileInfo& info);
std::array<const RomText*, 8> header_texts(const FileInfo& info);

// The date line: "YYYY/MM/DD" and 20 blanks.
RomText rom_date_line(const CalendarDate& date);

// The complete file, kRomFileSize bytes. Header texts are written as stored,
// but a zero byte (a header never filled in), a line feed and the end-of-file
// mark 0x1A are written as blanks, so that every file written reads back.
std::string write_rom_file(const CalendarDate& date, const FileInfo& info, const EepromImage& image);

enum RomReadResult {
  ROM_READ_OK = 0,
  ROM_SHORT_LINE = -1,        // a line shorter than its record, or the file ends inside one
  ROM_MISSING_LINE_END = -2,  // no line end where a record ends
  ROM_TOO_MANY_LINES = -3,    // more data lines than the image has blocks
  ROM_NOT_TEXT = -4,          // a control character in a data line
};

// Reads a file's contents. A line ends with CR LF or a bare LF; hexadecimal
// digits may be upper or lower case; a DOS end-of-file mark (0x1A) at the
// start of a line ends the text. The date and header texts are taken byte for
// byte, control bytes included (files written elsewhere hold them). On
// success the date text, the eight header texts of `info` (its file name and
// path stay) and the blocks the file holds are replaced; image blocks after
// the file's last data line keep their bytes. On failure nothing changes.
RomReadResult read_rom_file(std::string_view contents, RomText& date, FileInfo& info, EepromImage& image);

}  // namespace kv570
