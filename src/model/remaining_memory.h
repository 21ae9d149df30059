#pragma once

#include "data/program_data.h"

namespace kv570 {

// The estimate of the EEPROM room left that the page header shows and that
// stops new selcall menus and channels when it is used up.
struct RemainingCounters {
  int selcall_menus;
  int channels;
  bool selcall_menus_full;
  bool channels_full;
};
RemainingCounters compute_remaining_counters(const ProgramData& data);

// Sets the record's counter flags from the estimate, as the page header does
// whenever it draws the counters.
RemainingCounters settle_counter_flags(ProgramData& data);

// Channels among the 16 of the group whose RX frequency is set.
int count_used_channels(const ProgramData& data);

}  // namespace kv570
