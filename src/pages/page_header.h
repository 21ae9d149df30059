#pragma once

#include "console/screen.h"
#include "data/program_data.h"

namespace kv570 {

// Rows 1 and 2 of an editor page: title line with "(page/7)" and the counter labels.
void draw_page_header(Screen& screen, int page_number);

// Estimates the EEPROM room left, draws "Remaining Selcall Menus" and
// "Remaining Channels" on row 2 and sets the counter flags of the record.
void update_remaining_counters(Screen& screen, ProgramData& data);

// The counter computation alone, for callers without a screen.
struct RemainingCounters {
  int selcall_menus;
  int channels;
  bool selcall_menus_full;
  bool channels_full;
};
RemainingCounters compute_remaining_counters(const ProgramData& data);

inline bool is_frequency_set(std::uint32_t frequency) { return frequency != kFrequencyNotSet; }

// Channels among the 16 of the group whose RX frequency is set.
int count_used_channels(const ProgramData& data);

}  // namespace kv570
