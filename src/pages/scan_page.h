#pragma once

#include <cstddef>
#include <memory>

#include "data/program_data.h"
#include "pages/page_engine.h"

namespace kv570 {

// Page 6/7: scan type, scan memory and the two priority channels.
std::unique_ptr<Page> make_scan_page(PageContext& context);

// Cursor positions of the scan page: SCAN TYPE, or a channel (1..16) in the
// MEMORY or the PRIORITY column.
inline constexpr int kScanTypeItem = 1;
constexpr int memory_item(int channel) { return 100 + channel; }
constexpr int priority_item(int channel) { return 200 + channel; }

enum PriorityState { PRIORITY_OFF = 0, PRIORITY_1 = 1, PRIORITY_2 = 2 };

PriorityState priority_state(const ChannelData& channel);

// Makes channel `index` (0..15) OFF, PRI1 or PRI2, moving the other priority
// channel as needed so that there is at most one of each and PRI2 only beside
// PRI1. Returns 0, or the number of the message that refuses the change (the
// group is then unchanged).
int change_priority(ChannelGroup& group, std::size_t index, PriorityState state);

}  // namespace kv570
