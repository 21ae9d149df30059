#pragma once

#include <cstddef>

#include "data/program_data.h"

namespace kv570 {

enum PriorityState { PRIORITY_OFF = 0, PRIORITY_1 = 1, PRIORITY_2 = 2 };

PriorityState priority_state(const ChannelData& channel);

// Makes channel `index` (0..15) OFF, PRI1 or PRI2, moving the other priority
// channel as needed so that there is at most one of each and PRI2 only beside
// PRI1. Returns 0, or the number of the message that refuses the change (the
// group is then unchanged).
int change_priority(ChannelGroup& group, std::size_t index, PriorityState state);

// Disabling scan takes SCAN away from a side key: the scan page asks first.
bool scan_type_takes_scan_key(const ProgramData& data, std::uint8_t scan_type);
// Stores the scan type; DISABLE switches the first side key with SCAN OFF.
// The channels' memory and priority flags stay as they are.
void apply_scan_type(ProgramData& data, std::uint8_t scan_type);

}  // namespace kv570
