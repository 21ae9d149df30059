#pragma once

#include "data/program_data.h"

namespace kv570 {

// Channels among the 16 that belong to the scan list: with ROTARY scan those
// in scan memory, otherwise also the PRI1 and PRI2 channels.
int count_scan_members(const ProgramData& data);

// Side key functions lose their basis when settings elsewhere go.
// SCAN becomes OFF with fewer than two scan members.
void drop_scan_keys_without_members(ProgramData& data);
// EMERGENCY becomes OFF when the group has no emergency channel.
void drop_emergency_keys_without_emergency_channel(ProgramData& data);

}  // namespace kv570
