#include <benchmark/benchmark.h>

#include "../codec/codec_programs.h"
#include "codec/codec.h"
#include "files/rom_format.h"
#include "model/channel_frequency.h"
#include "model/channel_rules.h"
#include "model/common_rules.h"
#include "model/dtmf_rules.h"
#include "model/scan_rules.h"
#include "model/selcall_rules.h"
#include "model/side_key_rules.h"
#include "model/two_tone_rules.h"
#include "../support/new_program.h"
#include "tool/chirp_csv.h"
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

// A program as full as the pages make one, every value through their rules:
// seven selcall menus with codes, two tone, 16 channels with tones and
// switches, memory scan with priorities, every side key. Its sheet applies.
ProgramData accepted_program() {
  ProgramData data = testing::new_program();
  encode_image(data, data.image);
  decode_image(data.image, data);
  data.common.busy_led = 1;
  data.common.group_tone = 12;
  apply_battery_save(data, 1);
  apply_voice_scrambler(data, 1);
  store_id_memory(data.dtmf.id_memory_1, "1F2");
  store_id_memory(data.dtmf.id_memory_2, "0123456789AEF");
  for (std::size_t m = 0; m < kSelcallMenuMax; ++m) {
    SelcallMenu& menu = data.selcall_menus[m];
    store_menu_code(menu, MenuCode::kTxIdNumber, std::to_string(1001 + m), kFormS);
    store_menu_code(menu, MenuCode::kRxIdNumber, std::to_string(2001 + m), kFormS);
    store_menu_code(menu, MenuCode::kEmergencyCode, "99", kFormS);
    store_menu_code(menu, MenuCode::kAniCode, std::to_string(31 + m), kFormD);
    menu.emergency_pager_select = 0;
    ++data.selcall.selcall_menu_count;
    apply_tone_standard(data, static_cast<int>(m), static_cast<int>(m % 7));
  }
  switch_two_tone_on(data);
  data.two_tone.a_tone_frequency = 10000;
  for (std::size_t i = 0; i < kChannelCount; ++i) {
    const auto n = static_cast<std::uint32_t>(i);
    apply_rx_frequency(data, i, 45000000 + 1250 * n);
    apply_tx_frequency(data, i, 45500000 + 1250 * n);
    const int step = static_cast<int>(i);
    const std::pair<ChannelSetting, int> settings[] = {
        {ChannelSetting::kRxToneType, 1 + step % 2}, {ChannelSetting::kRxToneCode, 1 + step},
        {ChannelSetting::kRxDcsPhase, step % 2},     {ChannelSetting::kTxToneType, 2 - step % 2},
        {ChannelSetting::kTxToneCode, 2 + step},     {ChannelSetting::kTxDcsPhase, 1 - step % 2},
        {ChannelSetting::kTxTimer, 1},               {ChannelSetting::kTxInhibitTimer, step % 2},
        {ChannelSetting::kBusyLockout, 1},           {ChannelSetting::kToneLockout, 1 + step % 2},
        {ChannelSetting::kLowPower, step % 2},       {ChannelSetting::kSquelchSelect, step % 2},
        {ChannelSetting::kBurstTone, 1},             {ChannelSetting::kSelcallMenu, 1 + step % 7},
        {ChannelSetting::kEmergencyChannel, i == 3}};
    for (const auto& [setting, value] : settings) {
      if (check_channel_setting(data, i, setting, value).accepted()) apply_channel_setting(data, i, setting, value);
    }
    settle_after_channel_edit(data, i);
  }
  apply_scan_type(data, SCAN_MEMORY);
  for (std::size_t i = 0; i < kChannelCount; ++i) apply_channel_setting(data, i, ChannelSetting::kScanMemory, i % 3 != 0);
  apply_channel_setting(data, 2, ChannelSetting::kPriority, 1);
  apply_channel_setting(data, 5, ChannelSetting::kPriority, 2);
  SideKeySlots slots = load_side_key_slots(data.side_keys);
  const std::uint8_t functions[] = {KEY_EMERGENCY, KEY_SCAN, KEY_HL, KEY_CALL, kSlotScrambler, KEY_MONITOR};
  for (std::size_t slot = 0; slot < kSideKeySlots; ++slot) {
    for (const std::uint8_t code : functions) {
      if (slots[slot] == kSlotLocked || !side_key_offered(slots, slot, code) ||
          side_key_refusal(data, slots, slot, code).message != 0) {
        continue;
      }
      assign_side_key_function(slots, slot, code);
      break;
    }
  }
  store_side_key_slots(slots, data.side_keys);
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
  const ProgramData source = accepted_program();
  const std::string sheet = export_settings_sheet(source, rom_date_line({2024, 5, 6}));
  for (auto _ : state) {
    ProgramData data = source;
    std::vector<SheetLineError> errors;
    if (!apply_settings_sheet(data, sheet, errors)) {
      state.SkipWithError(errors.front().text.c_str());
      break;
    }
  }
}
BENCHMARK(BM_ApplyOwnSheet)->Unit(benchmark::kMillisecond);

// apply of a full program's sheet to a new program: most lines change
// something (seven menus, two tone, 16 channels), each through the page rules.
void BM_ApplyToANewProgram(benchmark::State& state) {
  const ProgramData source = accepted_program();
  const std::string sheet = export_settings_sheet(source, rom_date_line({2024, 5, 6}));
  ProgramData fresh = testing::new_program();
  encode_image(fresh, fresh.image);
  decode_image(fresh.image, fresh);
  for (auto _ : state) {
    ProgramData data = fresh;
    std::vector<SheetLineError> errors;
    if (!apply_settings_sheet(data, sheet, errors)) {
      state.SkipWithError(errors.front().text.c_str());
      break;
    }
  }
}
BENCHMARK(BM_ApplyToANewProgram)->Unit(benchmark::kMillisecond);

// channels import of a 16-row CHIRP plan (offsets, each tone mode, power
// figures, skips) into a new program that scans: each row read, tried and
// put through the channel rules.
void BM_ImportChirpPlan(benchmark::State& state) {
  ProgramData fresh = testing::new_program();
  fresh.scan.scan_type = SCAN_MEMORY;
  static constexpr const char* kTones[] = {
      ",88.5,88.5,023,NN,023,Tone->Tone",   "Tone,100.0,88.5,023,NN,023,Tone->Tone",
      "TSQL,88.5,69.3,023,NN,023,Tone->Tone", "DTCS,88.5,88.5,047,NR,023,Tone->Tone",
      "Cross,100.0,88.5,023,NR,754,Tone->DTCS", "Cross,88.5,123.0,047,RN,023,DTCS->Tone"};
  std::string plan =
      "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,RxDtcsCode,CrossMode,Mode,"
      "TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n";
  for (int i = 0; i < 16; ++i) {
    const std::string khz = std::to_string(6250 + 12500 * i);
    plan += std::to_string(i + 1) + ",CH" + std::to_string(i + 1) + ",446." + std::string(6 - khz.size(), '0') + khz +
            (i % 3 == 0 ? ",+,5.000000," : i % 3 == 1 ? ",,0.000000," : ",-,5.000000,") + kTones[i % 6] +
            ",NFM,12.50," + (i % 4 == 0 ? "S" : "") + (i % 2 ? ",1.0W" : ",5.0W") + ",,,,,\r\n";
  }
  for (auto _ : state) {
    ProgramData data = fresh;
    std::vector<CsvError> errors;
    std::vector<std::string> report;
    if (!import_chirp_csv(data, plan, std::nullopt, errors, report) || data.group.channel_count != 16) {
      state.SkipWithError(errors.empty() ? "the plan of 16 channels is not imported" : errors.front().text().c_str());
      break;
    }
  }
}
BENCHMARK(BM_ImportChirpPlan)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kv570
