/*
 * Estimates how much EEPROM is left and turns it into the numbers of selcall menus and channels
 * that still fit. compute_remaining_counters charges the fixed part, the defined menus with their
 * tags and the channel group, then tests the rest for menus and channels separately.
 * settle_counter_flags writes the result into the program's flags, so it has to run again after an
 * edit that changes menus, tags or channels.
 */
#include "model/remaining_memory.h"

#include "codec/image_layout.h"
#include "model/channel_frequency.h"

namespace kv570 {

namespace {
// The budget of the estimate: the whole EEPROM, of which the part before the
// two-tone area is always taken, a channel group of 16 blocks and one block
// for each channel.
constexpr int kEepromBytes = static_cast<int>(kImageSize);
constexpr int kFixedBytes = layout::kAToneFrequency.at;
constexpr int kChannelBytes = static_cast<int>(kBlockSize);
constexpr int kChannelGroupBytes = static_cast<int>(kChannelCount) * kChannelBytes;
constexpr int kUndefinedMenuEstimate = 60;
}  // namespace

int count_used_channels(const ProgramData& data) {
  int used = 0;
  for (const auto& channel : data.group.channels) {
    if (is_frequency_set(channel.rx_frequency)) ++used;
  }
  return used;
}

RemainingCounters compute_remaining_counters(const ProgramData& data) {
  RemainingCounters counters{};
  int used = kFixedBytes;
  const int menus = data.selcall.selcall_menu_count;
  for (int m = 0; m < menus && m < static_cast<int>(kSelcallMenuMax); ++m) {
    const SelcallMenu& menu = data.selcall_menus[static_cast<std::size_t>(m)];
    const int size = (menu.status_tag_count + menu.call_tag_count) * 9 + 56;
    // Goes up to the next multiple of 16, a whole 16 more when the size is one already: no tags
    // turn 56 into 64 bytes, 8 tags turn 128 into 144.
    used += size - size % 16 + 16;
  }
  if (data.group_count == 1) used += kChannelGroupBytes;
  const int free = kEepromBytes - used;

  // With seven menus the left side is 0, so the full flag stays off while free is not negative;
  // highest_selectable_menu keeps the limit of seven itself.
  if ((7 - menus) * kUndefinedMenuEstimate <= free) {
    counters.selcall_menus = 7 - menus;
  } else {
    counters.selcall_menus = free / kUndefinedMenuEstimate;
    if (counters.selcall_menus <= 0) counters.selcall_menus_full = true;
  }
  if ((16 - data.channel_count) * kChannelBytes <= free) {
    counters.channels = 16 - count_used_channels(data);
  } else {
    counters.channels = free / kChannelBytes;
    if (counters.channels <= 0) counters.channels_full = true;
  }
  if (data.channel_count >= 16) counters.channels_full = true;
  return counters;
}

RemainingCounters settle_counter_flags(ProgramData& data) {
  const RemainingCounters counters = compute_remaining_counters(data);
  data.selcall_menus_full = counters.selcall_menus_full ? 1 : 0;
  data.tags_full = 0;
  data.channels_full = counters.channels_full ? 1 : 0;
  return counters;
}

}  // namespace kv570
