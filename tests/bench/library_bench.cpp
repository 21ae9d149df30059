#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "../codec/codec_programs.h"
#include "codec/codec.h"
#include "files/rom_format.h"
#include "tool/customer_library.h"

namespace kv570 {
namespace {

namespace fs = std::filesystem;

constexpr int kCustomers = 400;
constexpr int kVariants = 25;  // 10,000 files

std::array<std::uint8_t, 3> bcd_serial(int number) {
  const auto pair = [](int n) { return static_cast<std::uint8_t>((n / 10 % 10) << 4 | n % 10); };
  return {pair(number / 10000), pair(number / 100), pair(number)};
}

// Customer `c`'s program as variant `v`: its own name, frequencies, identities
// and timers; the variants differ in a channel, an identity, a switch or a tag,
// and every fifth only in the radio's serial number, as a program saved once
// per radio of a fleet.
ProgramData library_program(int c, int v) {
  ProgramData data = testing::full_program();
  char name[31];
  std::snprintf(name, sizeof name, "CUSTOMER %03d FLEET %02d", c, v);
  testing::set_text(data.file_info.name, name, ' ');
  for (std::size_t i = 0; i < kChannelCount; ++i) {
    data.group.channels[i].rx_frequency += static_cast<std::uint32_t>(2 * (c % 50));
  }
  char id[8];
  std::snprintf(id, sizeof id, "%04d", 1000 + c);
  testing::set_text(data.selcall_menus[0].tx_id_number, id);
  data.common.scan_resume_time = static_cast<std::uint8_t>(c % 30);
  data.initial.serial_number = bcd_serial(c * kVariants + v);
  switch (v % 5) {
    case 1: data.group.channels[static_cast<std::size_t>(v) % kChannelCount].rx_frequency += 2; break;
    case 2: data.selcall_menus[0].tx_id_number[3] = static_cast<char>('0' + v % 10); break;
    case 3: data.common.busy_led ^= 1; break;
    case 4: data.group.channels[0].channel_tag[0] = static_cast<std::uint8_t>('A' + v % 26); break;
    default: break;
  }
  encode_image(data, data.image);
  return data;
}

// 10,000 programs of 400 customers in a scratch folder, made once for the run.
struct Library {
  Library() {
    std::random_device random;
    folder = (fs::temp_directory_path() / ("kv570-library-bench-" + std::to_string(random()))).string();
    fs::create_directories(folder);
    for (int c = 0; c < kCustomers; ++c) {
      for (int v = 0; v < kVariants; ++v) {
        const ProgramData data = library_program(c, v);
        char file[32];
        std::snprintf(file, sizeof file, "/C%03dV%02d.ROM", c, v);
        std::ofstream(folder + file, std::ios::binary) << write_rom_file({2024, 5, 6}, data.file_info, data.image);
      }
    }
    // The radio on the bench: customer 123's first program with one channel changed since.
    ProgramData radio = library_program(123, 0);
    radio.group.channels[7].tx_frequency += 2;
    encode_image(radio, radio.image);
    radio_file = folder + ".RADIO.ROM";
    std::ofstream(radio_file, std::ios::binary) << write_rom_file({2024, 5, 6}, FileInfo{}, radio.image);
  }
  ~Library() {
    std::error_code error;
    fs::remove_all(folder, error);
    fs::remove(radio_file, error);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  std::string folder;
  std::string radio_file;
};

Library& library() {
  static Library made;
  return made;
}

ToolContext quiet_context(std::FILE* out) {
  return ToolContext{out, stdin, out, false, {2024, 5, 6}, [] { return std::time_t{1715000000}; }, nullptr};
}

// list of the 10,000 files: each read, decoded and printed once.
void BM_ListLibrary(benchmark::State& state) {
  Library& lib = library();
  std::FILE* out = std::tmpfile();
  ToolContext context = quiet_context(out);
  ListOptions options;
  options.folder = lib.folder;
  for (auto _ : state) {
    std::rewind(out);
    benchmark::DoNotOptimize(run_list(context, options));
  }
  std::fclose(out);
}
BENCHMARK(BM_ListLibrary)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// match of a radio's reading (as a file) against the 10,000 files.
void BM_MatchLibrary(benchmark::State& state) {
  Library& lib = library();
  std::FILE* out = std::tmpfile();
  ToolContext context = quiet_context(out);
  MatchOptions options;
  options.folder = lib.folder;
  options.file = lib.radio_file;
  for (auto _ : state) {
    std::rewind(out);
    benchmark::DoNotOptimize(run_match(context, options));
  }
  std::fclose(out);
}
BENCHMARK(BM_MatchLibrary)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace kv570
