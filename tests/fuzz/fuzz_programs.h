#pragma once

// What the readers' fuzz targets share: the programs a fuzzed text is read
// into (the .ROM files of the seed corpus, loaded as the tool loads them), the
// way the tool saves and loads a result, and the report of a broken round trip.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "codec/codec.h"
#include "codec/program_dump.h"
#include "files/rom_format.h"
#include "tool/tool_program_files.h"

namespace kv570::fuzzing {

inline constexpr CalendarDate kToday{2024, 5, 6};

// A .ROM text as `kv570-tool` loads it; false when it does not read.
inline bool load_program(const std::string& contents, ProgramFile& program) {
  program.data = new_tool_program(kToday);
  program.date.fill(' ');
  if (read_rom_file(contents, program.date, program.data.file_info, program.data.image) != ROM_READ_OK) return false;
  decode_image(program.data.image, program.data);
  return true;
}

// The image a save of the program writes.
inline EepromImage saved_image(ProgramData data) {
  EepromImage image = data.image;
  encode_image(data, image);
  return image;
}

// What a later run of the tool finds of a changed program: saved as a .ROM
// text and loaded again.
inline ProgramFile saved_and_loaded(const ProgramData& data) {
  ProgramFile program;
  if (!load_program(write_rom_file(kToday, data.file_info, saved_image(data)), program)) {
    std::fputs("a saved program does not load again\n", stderr);
    std::abort();
  }
  return program;
}

// The .ROM files of the seed corpus, loaded: the programs the sheet and the
// channel table targets apply their input to.
inline std::vector<ProgramFile> corpus_programs() {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(KV570_FUZZ_CORPUS_DIR "/rom_reader")) {
    if (entry.path().extension() == ".ROM") paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<ProgramFile> programs;
  for (const auto& path : paths) {
    std::ifstream in(path, std::ios::binary);
    const std::string contents{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ProgramFile program;
    if (!load_program(contents, program)) {
      std::fprintf(stderr, "%s: not a readable .ROM program file\n", path.string().c_str());
      std::abort();
    }
    programs.push_back(program);
  }
  if (programs.empty()) {
    std::fputs("no .ROM file in the seed corpus\n", stderr);
    std::abort();
  }
  return programs;
}

// A change a program's own sheet or table made: "nothing" is a save of the
// same image and the same customer header.
inline void check_unchanged(const char* stage, const ProgramData& before, const ProgramData& after) {
  const EepromImage image_before = saved_image(before);
  const EepromImage image_after = saved_image(after);
  if (image_before == image_after && before.file_info == after.file_info) return;
  std::fprintf(stderr, "%s: its own export applied again changes it\n", stage);
  for (std::size_t address = 0; address < kImageSize; ++address) {
    if (image_before[address] != image_after[address]) {
      std::fprintf(stderr, "  byte %zu: %02X -> %02X\n", address, image_before[address], image_after[address]);
    }
  }
  std::istringstream a(testing::describe(before));
  std::istringstream b(testing::describe(after));
  for (std::string x, y; std::getline(a, x) && std::getline(b, y);) {
    if (x != y) std::fprintf(stderr, "  %s  ->  %s\n", x.c_str(), y.c_str());
  }
  if (!(before.file_info == after.file_info)) std::fputs("  the customer header differs\n", stderr);
  std::abort();
}

}  // namespace kv570::fuzzing
