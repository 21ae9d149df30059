#include "model/side_key_rules.h"

namespace kv570 {

int count_scan_members(const ProgramData& data) {
  int members = 0;
  for (const auto& channel : data.group.channels) {
    const bool member = data.scan.scan_type == SCAN_ROTARY
                            ? channel.memory_channel != 0
                            : channel.memory_channel != 0 || channel.priority_1 != 0 || channel.priority_2 != 0;
    if (member) ++members;
  }
  return members;
}

namespace {
void switch_off(ProgramData& data, std::uint8_t function) {
  for (auto& f : data.side_keys.key_function) {
    if (f == function) f = KEY_OFF;
  }
}
}  // namespace

void drop_scan_keys_without_members(ProgramData& data) {
  if (count_scan_members(data) < 2) switch_off(data, KEY_SCAN);
}

void drop_emergency_keys_without_emergency_channel(ProgramData& data) {
  if (data.group.emergency_channel_number == kNoChannel) switch_off(data, KEY_EMERGENCY);
}

}  // namespace kv570
