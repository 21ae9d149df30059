/*
 * Builds named test programs by applying one small change to a fresh dealer program and passing
 * the result through its image, so each field has the form a file returns it in. Programs from a
 * random generator with a fixed seed follow the hand-made ones, in the same list and numbered from
 * 0.
 */
#pragma once

// Programs whose channels hold what a radio or another program can store and
// the channel and scan pages would not: each as a file gives it back. Their
// channel table and CHIRP plan must import back onto them as nothing to change.

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "data/defaults.h"
#include "data/tone_tables.h"
#include "model/channel_rules.h"
#include "model/scan_rules.h"
#include "support/generated_program.h"
#include "tool/tool_fixture.h"

namespace kv570::testing {

struct LoadedProgram {
  std::string what;
  ProgramData data;
};

inline std::vector<LoadedProgram> loaded_channel_programs() {
  std::vector<LoadedProgram> programs;
  // Starts from a new dealer program on each call, so no case inherits an earlier one's change.
  const auto add = [&programs](std::string what, const std::function<void(ProgramData&)>& change) {
    ProgramData data = dealer_program();
    change(data);
    programs.push_back({std::move(what), through_the_image(data)});
  };
  add("tone indexes beyond the tables", [](ProgramData& d) {
    ChannelData& c = d.group.channels[5];
    c.rx_tone_type = kToneDcs;
    // Taken from the table's own count, the index stays out of range when entries are added: three
    // past the count here, one past it for the TX tone.
    c.rx_tone_code = static_cast<std::uint8_t>(tone_entry_count(kToneDcs) + 3);
    c.tx_tone_type = kToneCtcss;
    c.tx_tone_code = static_cast<std::uint8_t>(tone_entry_count(kToneCtcss) + 1);
  });
  add("tone types without an index", [](ProgramData& d) {
    d.group.channels[6].rx_tone_type = kToneCtcss;
    d.group.channels[6].tx_tone_type = kToneDcs;
  });
  add("DCS phase bits beside CTCSS and no tone", [](ProgramData& d) {
    d.group.channels[1].rx_dcs_phase = 1;
    d.group.channels[0].tx_dcs_phase = 1;
  });
  add("TX INHIBIT TIMER without TX TIMER", [](ProgramData& d) { d.group.channels[0].tx_inhibit_timer_enable = 1; });
  add("tone lockout without an RX tone", [](ProgramData& d) {
    d.group.channels[0].tone_lockout = 1;
    d.group.channels[0].tone_lockout_type = 1;
  });
  // Only the scan type changes; the priority marks are the dealer program's own.
  add("priority marks under ROTARY scan", [](ProgramData& d) { d.scan.scan_type = SCAN_ROTARY; });
  add("a receive-only channel with low power and burst tone", [](ProgramData& d) {
    d.group.channels[11].low_power = 1;
    d.group.channels[11].burst_tone_enable = 1;
  });
  add("a selcall menu beyond those defined", [](ProgramData& d) {
    d.group.channels[7].selcall_enable = 1;
    // The dealer program defines two menus, so 5 names none of them.
    d.group.channels[7].selcall_menu_number = 5;
  });
  add("five channels", [](ProgramData& d) {
    // The count is held twice, in the group and in the program; both are set so that they agree.
    d.group.channel_count = 5;
    d.channel_count = 5;
  });
  add("unused channels holding data", [](ProgramData& d) {
    d.group.channel_count = 15;
    d.channel_count = 15;
    // Indexes are zero-based: 12 and 14 are channels 13 and 15, beyond the dealer program's
    // twelve.
    ChannelData& c = d.group.channels[12];
    c.tx_frequency = 32800;
    c.rx_tone_type = kToneCtcss;
    c.rx_tone_code = 4;
    c.tx_timer_enable = 1;
    c.low_power = 1;
    c.memory_channel = 1;
    d.group.channels[14].squelch_select = 0;
    d.group.channels[14].busy_lockout_enable = 1;
  });
  add("channels 1 and 3 of five", [](ProgramData& d) {
    d.group.channel_count = 5;
    d.channel_count = 5;
    // Deleting indexes 1, 3 and 4 of 0 to 4 leaves 0 and 2, which are channels 1 and 3.
    for (const std::size_t i : {1u, 3u, 4u}) delete_channel(d, i);
  });
  std::mt19937 random(5700);
  for (int n = 0; n < 30; ++n) programs.push_back({"loaded program " + std::to_string(n), loaded_channels_program(random)});
  return programs;
}

}  // namespace kv570::testing
