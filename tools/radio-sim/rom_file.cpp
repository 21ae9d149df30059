/*
 * Converts a program between its text file and the byte image in memory. Reading gathers the
 * lines, checks their count and widths, and only then fills the outputs, so a refused file leaves
 * image and header as they were. Writing builds the whole text in memory before it opens the
 * target. The date line is skipped on reading and made afresh on writing.
 */
#include "rom_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>

namespace kv570::sim {

namespace {

constexpr std::size_t kHeaderWidth = 30;
// Sixteen pairs of digits and the fifteen commas between them: 16 * 2 + 15 = 47.
constexpr std::size_t kDataLineWidth = 47;
constexpr const char* kHexDigits = "0123456789ABCDEF";

// '7' gives 0x37 - 0x30 = 7 and 'A' gives 65 - 55 = 10; the mask brings 'a', 97 - 55 = 42, to 10
// as well.
std::uint8_t nibble_of(char c) {
  const auto code = static_cast<std::uint8_t>(c);
  return static_cast<std::uint8_t>((code <= 0x40 ? code - 0x30 : code - 55) & 0x0F);
}

}  // namespace

bool read_rom_file(const std::string& path, EepromImage& image, RomHeader& header, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  if (lines.size() < 9) {
    error = path + ": fewer than nine header lines";
    return false;
  }
  if (lines.size() > 9 + kBlockCount) {
    error = path + ": more than 128 data lines";
    return false;
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t width = i < 9 ? kHeaderWidth : kDataLineWidth;
    if (lines[i].size() < width) {
      error = path + ": line " + std::to_string(i + 1) + " is short";
      return false;
    }
  }
  for (std::size_t i = 0; i < header.size(); ++i) header[i] = lines[i + 1].substr(0, kHeaderWidth);
  // Pair i starts at column 3 * i: on the second data line, n = 10, pair 2 is columns 6 and 7 and
  // goes to byte 18. Blocks without a line keep what image held.
  for (std::size_t n = 9; n < lines.size(); ++n) {
    for (std::size_t i = 0; i < kBlockSize; ++i) {
      image[(n - 9) * kBlockSize + i] =
          static_cast<std::uint8_t>(nibble_of(lines[n][3 * i]) << 4 | nibble_of(lines[n][3 * i + 1]));
    }
  }
  return true;
}

bool write_rom_file(const std::string& path, const EepromImage& image, const RomHeader& header, std::string& error) {
  std::ostringstream out;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[32];
  std::snprintf(date, sizeof date, "%04d/%02d/%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  // Padding by a full width and then cutting gives exactly 30 characters for short and long text
  // alike.
  out << std::string(date).append(kHeaderWidth, ' ').substr(0, kHeaderWidth) << "\r\n";
  for (const auto& text : header) out << std::string(text).append(kHeaderWidth, ' ').substr(0, kHeaderWidth) << "\r\n";
  for (std::size_t block = 0; block < kBlockCount; ++block) {
    for (std::size_t i = 0; i < kBlockSize; ++i) {
      const std::uint8_t value = image[block * kBlockSize + i];
      if (i > 0) out << ',';
      out << kHexDigits[value >> 4] << kHexDigits[value & 0x0F];
    }
    out << "\r\n";
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  // The flush pushes buffered text out here, while a failure can still be reported.
  if (!(file << out.str()) || !file.flush()) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace kv570::sim
