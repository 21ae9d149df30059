#pragma once

// A dealer's program and the files and streams the tool's commands work with.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "codec/codec.h"
#include "files/rom_format.h"
#include "support/file_contents.h"
#include "support/program_fixture.h"
#include "support/rom_files.h"
#include "tool/tool_commands.h"

namespace kv570::testing {

template <std::size_t N>
void set_code(std::array<char, N>& field, std::string_view code) {
  field.fill('\0');
  std::copy_n(code.begin(), std::min(code.size(), N), field.begin());
}

// A UHF program with two selcall menus (the first with an emergency code),
// two tone, channels on both rasters with tones, switches, the emergency
// channel, both priority channels and scan memory, and a customer header;
// as a file would give it back (encoded, then decoded).
inline ProgramData dealer_program() {
  ProgramData data = new_program();
  data.file_info = filled_info();
  data.initial.serial_number = {0x12, 0x34, 0x56};
  data.common.busy_led = 0;
  data.side_keys.key_function = {KEY_MONITOR, KEY_SCAN, KEY_EMERGENCY};

  data.selcall.selcall_menu_count = 2;
  SelcallMenu& first = data.selcall_menus[0];
  set_code(first.tx_id_number, "1001");
  set_code(first.emergency_code, "999");
  SelcallMenu& second = data.selcall_menus[1];
  second.tx_id_select = 1;
  set_code(second.tx_id_number, "1234567890AEF0A1");

  data.two_tone.two_tone_enable = 1;
  data.two_tone.a_tone_frequency = 2822;
  data.two_tone.b_tone_frequency = 2822;
  data.two_tone.a_tone_length = 602;
  data.two_tone.b_tone_length = 602;
  data.two_tone.gap_length = 120;
  set_code(data.two_tone_menu().tx_id_number, "00000000");
  data.two_tone_menu().auto_reset_time = 10;

  data.group.channel_count = 12;
  data.channel_count = 12;
  auto& ch = data.group.channels;
  for (std::size_t i = 0; i < 12; ++i) {
    ch[i].rx_frequency = 32000 + static_cast<std::uint32_t>(2 * i);  // 450.00000, 450.01250, ... on 6.25 kHz
    ch[i].tx_frequency = 32800 + static_cast<std::uint32_t>(2 * i);
    ch[i].memory_channel = i % 3 != 2;
  }
  ch[11].tx_frequency = kFrequencyNotSet;
  // Channel 2: tones both ways, timers, tone lockout, two tone.
  ch[1].rx_tone_type = kToneCtcss;
  ch[1].rx_tone_code = 13;  // 100.0
  ch[1].tx_tone_type = kToneDcs;
  ch[1].tx_tone_code = 1;  // 023
  ch[1].tx_dcs_phase = 1;
  ch[1].tx_timer_enable = 1;
  ch[1].tx_inhibit_timer_enable = 1;
  ch[1].tone_lockout = 1;
  ch[1].tone_lockout_type = 1;
  ch[1].selcall_enable = 1;
  ch[1].selcall_menu_number = kTwoToneMenu;
  // Channel 3 on the 5 kHz raster only (455.00500), the emergency channel of menu 1.
  ch[2].rx_frequency = 40000;
  ch[2].tx_frequency = 41001;
  ch[2].frequency_grid = 0;
  ch[2].selcall_enable = 1;
  ch[2].selcall_menu_number = 0;
  ch[2].emergency_channel = 1;
  ch[2].low_power = 1;
  ch[2].burst_tone_enable = 1;
  ch[2].squelch_select = 0;
  data.group.emergency_channel_number = 3;
  // Channel 4 on menu 2 with busy lockout.
  ch[3].selcall_enable = 1;
  ch[3].selcall_menu_number = 1;
  ch[3].busy_lockout_enable = 1;
  ch[3].channel_tag = {'T', 'A', 'X', 'I', ' ', '4', ' ', ' '};
  // Priority channels 1 and 5.
  data.scan.scan_type = SCAN_MEMORY;
  ch[0].priority_1 = 1;
  ch[4].priority_2 = 1;
  data.group.priority_1_channel = 0;
  data.group.priority_2_channel = 4;

  encode_image(data, data.image);
  decode_image(data.image, data);
  return data;
}

// A folder of its own for the test's files, and the commands' output in files there.
struct ToolFixture {
  ToolFixture() {
    std::random_device random;
    for (int attempt = 0; attempt < 100 && !created; ++attempt) {
      const auto candidate = std::filesystem::path(::testing::TempDir()) / ("kv570-tool-" + std::to_string(random()));
      std::error_code error;
      created = std::filesystem::create_directory(candidate, error);
      folder = candidate.string();
    }
    if (!created) {
      ADD_FAILURE() << "no folder for the test's files";
      return;
    }
    // Beside the folder, which holds only what the commands write.
    out = std::fopen((folder + ".out").c_str(), "w+b");
    err = std::fopen((folder + ".err").c_str(), "w+b");
    if (out == nullptr || err == nullptr) ADD_FAILURE() << "no files for the commands' output";
    context = ToolContext{out, stdin, err, false, {2024, 5, 6}, [] { return std::time_t{1715000000}; }, nullptr};
  }
  ~ToolFixture() {
    if (out != nullptr) std::fclose(out);
    if (err != nullptr) std::fclose(err);
    if (!created) return;
    std::filesystem::remove_all(folder);
    std::filesystem::remove(folder + ".out");
    std::filesystem::remove(folder + ".err");
  }
  ToolFixture(const ToolFixture&) = delete;
  ToolFixture& operator=(const ToolFixture&) = delete;

  std::string path(const std::string& name) const { return folder + "/" + name; }

  // Saves the program as a .ROM file; returns its path.
  std::string save(const std::string& name, const ProgramData& data, CalendarDate date = {2024, 5, 6}) const {
    const std::string file = path(name);
    std::ofstream(file, std::ios::binary) << write_rom_file(date, data.file_info, data.image);
    return file;
  }

  std::string output() { return written_to(out); }
  std::string errors() { return written_to(err); }

  // Everything written to the stream so far; writing goes on at its end.
  static std::string written_to(std::FILE* stream) {
    std::fflush(stream);
    std::rewind(stream);
    std::string text;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, stream)) text.append(buffer, n);
    std::fseek(stream, 0, SEEK_END);
    return text;
  }

  std::string folder;
  bool created = false;
  std::FILE* out = nullptr;
  std::FILE* err = nullptr;
  ToolContext context{};
};

}  // namespace kv570::testing
