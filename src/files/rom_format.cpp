#include "files/rom_format.h"

#include <algorithm>
#include <cstdio>

namespace kv570 {

namespace {

constexpr char kDosEndOfFile = 0x1A;
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

bool is_control(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code < 0x20 || code == 0x7F;
}

// Header bytes go to the file as stored, but for those no reader could take
// back (a line feed ends the line, the end-of-file mark the text) and the
// zero byte of a text never typed; these are written as blanks.
char header_byte_to_write(char c) { return c == '\0' || c == '\n' || c == kDosEndOfFile ? ' ' : c; }

// The text up to a DOS end-of-file mark (0x1A) at the start of a line; a
// mark inside a header text is one of its bytes.
std::string_view up_to_end_of_file_mark(std::string_view contents) {
  std::size_t line_start = 0;
  while (line_start < contents.size() && contents[line_start] != kDosEndOfFile) {
    const std::size_t lf = contents.find('\n', line_start);
    line_start = lf == std::string_view::npos ? contents.size() : lf + 1;
  }
  return contents.substr(0, line_start);
}

// The radio's digit rule: codes up to 0x40 count from '0', higher ones from
// 'A' - 10, and only the low four bits are kept (so 'a'..'f' read as 'A'..'F').
std::uint8_t hex_digit_value(char c) {
  const auto code = static_cast<unsigned char>(c);
  const int value = code <= 0x40 ? code - 0x30 : code - 55;
  return static_cast<std::uint8_t>(value & 0x0F);
}

// One line of the text without its line end; `next` moves past the line end.
struct Line {
  std::string_view text;
  bool ended;
};

Line next_line(std::string_view& rest) {
  const std::size_t lf = rest.find('\n');
  if (lf == std::string_view::npos) {
    const Line line{rest, false};
    rest = {};
    return line;
  }
  std::string_view text = rest.substr(0, lf);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  rest.remove_prefix(lf + 1);
  return {text, true};
}

RomReadResult check_record(const Line& line, std::size_t length) {
  if (line.text.size() < length) return ROM_SHORT_LINE;
  if (line.text.size() > length || !line.ended) return ROM_MISSING_LINE_END;
  return ROM_READ_OK;
}

bool holds_only_text(std::string_view text) { return std::none_of(text.begin(), text.end(), is_control); }

}  // namespace

std::array<RomText*, 8> header_texts(FileInfo& info) {
  return {&info.name,       &info.address[0], &info.address[1], &info.telephone,
          &info.comment[0], &info.comment[1], &info.comment[2], &info.comment[3]};
}

std::array<const RomText*, 8> header_texts(const FileInfo& info) {
  return {&info.name,       &info.address[0], &info.address[1], &info.telephone,
          &info.comment[0], &info.comment[1], &info.comment[2], &info.comment[3]};
}

RomText rom_date_line(const CalendarDate& date) {
  RomText line;
  line.fill(' ');
  char digits[40];
  const int n = std::snprintf(digits, sizeof digits, "%04d/%02d/%02d", date.year, date.month, date.day);
  const auto length = std::min<std::size_t>(n > 0 ? static_cast<std::size_t>(n) : 0, line.size());
  std::copy_n(digits, length, line.begin());
  return line;
}

std::string write_rom_file(const CalendarDate& date, const FileInfo& info, const EepromImage& image) {
  std::string file;
  file.reserve(kRomFileSize);
  const RomText date_line = rom_date_line(date);
  file.append(date_line.data(), date_line.size());
  for (const RomText* text : header_texts(info)) {
    file += kLineEnd;
    for (char c : *text) file += header_byte_to_write(c);
  }
  file += kLineEnd;
  for (std::size_t block = 0; block < kBlockCount; ++block) {
    for (std::size_t i = 0; i < kBlockSize; ++i) {
      const std::uint8_t byte = image[block * kBlockSize + i];
      if (i > 0) file += ',';
      file += kHexDigits[byte >> 4];
      file += kHexDigits[byte & 0x0F];
    }
    file += kLineEnd;
  }
  return file;
}

RomReadResult read_rom_file(std::string_view contents, RomText& date, FileInfo& info, EepromImage& image) {
  std::string_view rest = up_to_end_of_file_mark(contents);

  RomText read_date;
  FileInfo read_info = info;
  EepromImage read_image = image;

  const Line date_line = next_line(rest);
  if (const RomReadResult r = check_record(date_line, kRomTextLength); r != ROM_READ_OK) return r;
  std::copy_n(date_line.text.begin(), kRomTextLength, read_date.begin());
  for (RomText* text : header_texts(read_info)) {
    const Line line = next_line(rest);
    if (const RomReadResult r = check_record(line, kRomTextLength); r != ROM_READ_OK) return r;
    std::copy_n(line.text.begin(), kRomTextLength, text->begin());
  }

  for (std::size_t block = 0; !rest.empty(); ++block) {
    if (block == kRomDataLines) return ROM_TOO_MANY_LINES;
    const Line line = next_line(rest);
    if (const RomReadResult r = check_record(line, kRomDataLineLength); r != ROM_READ_OK) return r;
    if (!holds_only_text(line.text)) return ROM_NOT_TEXT;
    for (std::size_t i = 0; i < kBlockSize; ++i) {
      const char high = line.text[3 * i];
      const char low = line.text[3 * i + 1];
      read_image[block * kBlockSize + i] = static_cast<std::uint8_t>(hex_digit_value(high) << 4 | hex_digit_value(low));
    }
  }

  date = read_date;
  info = read_info;
  image = read_image;
  return ROM_READ_OK;
}

}  // namespace kv570
