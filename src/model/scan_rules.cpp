/*
 * Moves the two priority marks between the channels of a group and changes the scan type along
 * with the side key that depends on it. Each mark is held twice, as a flag in the channel and as a
 * channel number in the group, and change_priority writes both. It reads the old state from the
 * flags and the other holder from the group's numbers, so it counts on the two agreeing
 * beforehand.
 */
#include "model/scan_rules.h"

#include <algorithm>

#include "data/messages.h"

namespace kv570 {

PriorityState priority_state(const ChannelData& channel) {
  if (channel.priority_2 != 0) return PRIORITY_2;
  if (channel.priority_1 != 0) return PRIORITY_1;
  return PRIORITY_OFF;
}

namespace {

// A group's PRI1 / PRI2 field as a channel index, or -1 for none (255, or a
// value that names no channel).
int priority_channel(std::uint8_t field) { return field < kChannelCount ? field : -1; }

std::uint8_t priority_field(int index) { return index < 0 ? kNoChannel : static_cast<std::uint8_t>(index); }

void set_priority_flags(ChannelGroup& group, int index, PriorityState state) {
  ChannelData& channel = group.channels[static_cast<std::size_t>(index)];
  channel.priority_1 = state == PRIORITY_1 ? 1 : 0;
  channel.priority_2 = state == PRIORITY_2 ? 1 : 0;
}

}  // namespace

Verdict change_priority(ChannelGroup& group, std::size_t index, PriorityState state) {
  const int x = static_cast<int>(index);
  const PriorityState old = priority_state(group.channels[index]);
  if (state == old) return kAcceptedVerdict;
  const int p1 = priority_channel(group.priority_1_channel);
  const int p2 = priority_channel(group.priority_2_channel);
  if (state == PRIORITY_2 && old == PRIORITY_OFF && p1 < 0) return refused_by(msg::kSetPriority1Channel);
  // Moving PRI1 to PRI2 is a swap, so without a PRI2 channel to take its place PRI1 would be left
  // empty.
  if (state == PRIORITY_2 && old == PRIORITY_1 && p2 < 0) return refused_by(msg::kSetPriority1Channel);

  if (state == PRIORITY_OFF) {
    set_priority_flags(group, x, PRIORITY_OFF);
    if (old == PRIORITY_2) {
      group.priority_2_channel = kNoChannel;
    } else {
      // PRI2 moves up when PRI1 goes.
      group.priority_1_channel = priority_field(p2);
      group.priority_2_channel = kNoChannel;
      if (p2 >= 0) set_priority_flags(group, p2, PRIORITY_1);
    }
  } else if (state == PRIORITY_1) {
    // With PRI1 on 2 and PRI2 on 5, choosing PRI1 for 5 swaps them; choosing it for 7 switches 2
    // OFF and leaves 5 as PRI2.
    if (p1 >= 0) set_priority_flags(group, p1, old == PRIORITY_2 ? PRIORITY_2 : PRIORITY_OFF);
    if (old == PRIORITY_2) group.priority_2_channel = priority_field(p1);
    set_priority_flags(group, x, PRIORITY_1);
    group.priority_1_channel = priority_field(x);
  } else {
    if (old == PRIORITY_1) {
      // p2 names a channel here: the second refusal above has ruled out -1, which would index
      // outside the group.
      set_priority_flags(group, p2, PRIORITY_1);
      group.priority_1_channel = priority_field(p2);
    } else if (p2 >= 0) {
      set_priority_flags(group, p2, PRIORITY_OFF);
    }
    set_priority_flags(group, x, PRIORITY_2);
    group.priority_2_channel = priority_field(x);
  }
  return kAcceptedVerdict;
}

bool scan_type_takes_scan_key(const ProgramData& data, std::uint8_t scan_type) {
  // An unchanged type takes nothing, so apply_scan_type must ask before it stores the new type.
  if (scan_type == data.scan.scan_type || scan_type != SCAN_DISABLE) return false;
  const auto& functions = data.side_keys.key_function;
  return std::find(functions.begin(), functions.end(), KEY_SCAN) != functions.end();
}

void apply_scan_type(ProgramData& data, std::uint8_t scan_type) {
  if (scan_type_takes_scan_key(data, scan_type)) {
    auto& functions = data.side_keys.key_function;
    *std::find(functions.begin(), functions.end(), KEY_SCAN) = KEY_OFF;
  }
  data.scan.scan_type = scan_type;
}

}  // namespace kv570
