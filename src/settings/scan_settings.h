#pragma once

#include <array>
#include <string_view>

#include "settings/setting_catalogue.h"

// A channel's row of the scan page, held as one setting's value: the scan
// memory, and the priority where MEMORY scan shows that column.
namespace kv570 {

inline constexpr std::array<std::string_view, 3> kScanMemoryWords = {"OFF", "ON", "----"};
inline constexpr std::array<std::string_view, 4> kScanPriorityWords = {"OFF", "PRI1", "PRI2", "----"};
// "----" in a column: the channel has no RX frequency.
inline constexpr int kScanMemoryDashes = 2;
inline constexpr int kScanPriorityDashes = 3;
// ROTARY scan shows no priority column.
inline constexpr int kNoPriorityColumn = -1;

struct ScanRow {
  int memory;    // by kScanMemoryWords
  int priority;  // by kScanPriorityWords, or kNoPriorityColumn
  bool operator==(const ScanRow&) const = default;
};

SettingValue scan_row_value(ScanRow row);
ScanRow scan_row(const SettingValue& value);

}  // namespace kv570
