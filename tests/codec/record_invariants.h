/*
 * Checks a program record against itself and gathers the failures in one string, so a single run
 * can show several problems. Channel flags are compared with the group's channel numbers, and the
 * tag counts are rebuilt from the pool and compared with the stored ones, first per menu and then
 * in total.
 */
#pragma once

// What every decoded record must hold, whatever image it came from.

#include <string>

#include "data/program_data.h"

namespace kv570::testing {

// Empty when the record is consistent, else a list of what is wrong.
inline std::string invariant_violations(const ProgramData& d) {
  std::string wrong;
  const auto fail = [&](const std::string& what) { wrong += what + "; "; };
  if (d.group_count != 0 && d.group_count != 1) fail("group_count " + std::to_string(d.group_count));
  if (d.channel_count < 0 || d.channel_count > static_cast<int>(kChannelCount)) fail("channel_count");
  if (d.channel_count != d.group.channel_count) fail("channel_count differs from the group's");
  // Without a group, the record must still offer the full set of channels.
  if (d.group_count == 0 && d.channel_count != static_cast<int>(kChannelCount)) fail("group-less counts not the defaults");

  const ChannelGroup& g = d.group;
  // Channels past the count are checked too: their emergency and priority flags must be clear.
  for (std::size_t i = 0; i < kChannelCount; ++i) {
    const ChannelData& ch = g.channels[i];
    const bool used = i < g.channel_count;
    // The emergency channel number counts from 1, the priority numbers from 0. An emergency number
    // of 4 belongs to index 3, while a priority_1_channel of 4 belongs to index 4.
    if (ch.emergency_channel != (used && g.emergency_channel_number == i + 1))
      fail("emergency flag of " + std::to_string(i));
    if (ch.priority_1 != (used && g.priority_1_channel == i)) fail("PRI1 flag of " + std::to_string(i));
    if (ch.priority_2 != (used && g.priority_2_channel == i)) fail("PRI2 flag of " + std::to_string(i));
    if (ch.selcall_menu_number >= kSelcallMenuRecords) fail("menu number of " + std::to_string(i));
  }

  const SelcallData& s = d.selcall;
  if (s.selcall_menu_count < 0 || s.selcall_menu_count > static_cast<int>(kSelcallMenuMax)) fail("selcall_menu_count");
  // Indexed by menu number, which starts at 1, hence the extra element; slot 0 stays unused.
  int status[kSelcallMenuRecords + 1] = {};
  int call[kSelcallMenuRecords + 1] = {};
  for (const TagEntry& tag : s.tag_pool) {
    if (tag.menu_number == 0) {
      if (tag.kind != 0 || tag.number != 0 || tag.text != Text<8>{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}) {
        fail("free entry not blank");
      }
      continue;
    }
    // A tag above the menu count is reported and left out of the tallies.
    if (tag.menu_number > s.selcall_menu_count) {
      fail("tag of menu " + std::to_string(tag.menu_number));
      continue;
    }
    (tag.kind == StatusTag ? status : call)[tag.menu_number] += 1;
  }
  int status_sum = 0;
  int call_sum = 0;
  for (std::size_t m = 0; m < kSelcallMenuMax; ++m) {
    const SelcallMenu& menu = d.selcall_menus[m];
    // Menus past the menu count have no tallied tags, so their own counts must be 0.
    if (menu.status_tag_count != status[m + 1] || menu.call_tag_count != call[m + 1]) {
      fail("tag counts of menu " + std::to_string(m + 1));
    }
    status_sum += menu.status_tag_count;
    call_sum += menu.call_tag_count;
  }
  if (s.status_tag_count != status_sum || s.call_tag_count != call_sum) fail("global tag counts");
  if (d.two_tone_menu().status_tag_count != 0 || d.two_tone_menu().call_tag_count != 0) fail("two-tone tags");
  return wrong;
}

}  // namespace kv570::testing
