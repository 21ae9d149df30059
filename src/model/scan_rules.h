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

}  // namespace kv570
