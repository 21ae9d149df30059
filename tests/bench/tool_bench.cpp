#include <benchmark/benchmark.h>

#include "../codec/codec_programs.h"
#include "codec/codec.h"
#include "files/rom_format.h"
#include "tool/image_bytes.h"
#include "tool/program_json.h"
#include "tool/program_sheet.h"
#include "tool/settings_sheet.h"

namespace kv570 {
namespace {

// The full program as a file gives it: seven menus with tags, two tone, 16 channels.
ProgramData file_program() {
  ProgramData data = testing::full_program();
  encode_image(data, data.image);
  decode_image(data.image, data);
  return data;
}

// What show --json does once the file is read: decode, build and print the JSON.
void BM_ShowJson(benchmark::State& state) {
  const ProgramData source = file_program();
  const RomText date = rom_date_line({2024, 5, 6});
  ProgramData data{};
  for (auto _ : state) {
    decode_image(source.image, data);
    std::string text = program_json(data, &date).dump(2);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_ShowJson);

// What diff does with two programs: both drawn by the screens, then compared.
void BM_DiffTwoPrograms(benchmark::State& state) {
  const ProgramData a = file_program();
  ProgramData b = a;
  b.common.busy_led ^= 1;
  b.group.channels[5].rx_frequency += 2;
  const RomText date = rom_date_line({2024, 5, 6});
  for (auto _ : state) {
    const auto differences = compare_sheets(program_sheet(a, &date), program_sheet(b, &date));
    benchmark::DoNotOptimize(differences.data());
  }
}
BENCHMARK(BM_DiffTwoPrograms);

// diff's comparison of the image bytes when every byte differs: the full
// program against its image with random bytes.
void BM_DiffEveryByte(benchmark::State& state) {
  const ProgramData a = file_program();
  EepromImage random = a.image;
  std::uint32_t seed = 7;
  for (auto& byte : random.bytes) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<std::uint8_t>(seed >> 16);
  }
  const ProgramData blank = testing::new_codec_program();
  for (auto _ : state) {
    const auto bytes = hidden_byte_differences(a.image, random, blank);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_DiffEveryByte)->Unit(benchmark::kMillisecond);

// export of the full program as a settings sheet.
void BM_ExportSheet(benchmark::State& state) {
  const ProgramData source = file_program();
  const RomText date = rom_date_line({2024, 5, 6});
  for (auto _ : state) {
    std::string sheet = export_settings_sheet(source, date);
    benchmark::DoNotOptimize(sheet.data());
  }
}
BENCHMARK(BM_ExportSheet)->Unit(benchmark::kMillisecond);

// apply of a program's own sheet: every line compared, nothing changes.
void BM_ApplyOwnSheet(benchmark::State& state) {
  const ProgramData source = file_program();
  const std::string sheet = export_settings_sheet(source, rom_date_line({2024, 5, 6}));
  for (auto _ : state) {
    ProgramData data = source;
    std::vector<SheetLineError> errors;
    benchmark::DoNotOptimize(apply_settings_sheet(data, sheet, errors));
  }
}
BENCHMARK(BM_ApplyOwnSheet)->Unit(benchmark::kMillisecond);

// apply of the full program's sheet to a new program: most lines change
// something (seven menus, two tone, 16 channels), each through the page rules.
void BM_ApplyToANewProgram(benchmark::State& state) {
  const ProgramData source = file_program();
  const std::string sheet = export_settings_sheet(source, rom_date_line({2024, 5, 6}));
  ProgramData fresh = testing::new_codec_program();
  encode_image(fresh, fresh.image);
  decode_image(fresh.image, fresh);
  for (auto _ : state) {
    ProgramData data = fresh;
    std::vector<SheetLineError> errors;
    benchmark::DoNotOptimize(apply_settings_sheet(data, sheet, errors));
  }
}
BENCHMARK(BM_ApplyToANewProgram)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kv570
