#pragma once

#include <cstddef>
#include <memory>

#include "data/program_data.h"
#include "model/scan_rules.h"
#include "pages/page_engine.h"

namespace kv570 {

// Page 6/7: scan type, scan memory and the two priority channels.
std::unique_ptr<Page> make_scan_page(PageContext& context);

// Cursor positions of the scan page: SCAN TYPE, or a channel (1..16) in the
// MEMORY or the PRIORITY column.
inline constexpr int kScanTypeItem = 1;
constexpr int memory_item(int channel) { return 100 + channel; }
constexpr int priority_item(int channel) { return 200 + channel; }

}  // namespace kv570
