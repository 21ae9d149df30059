#pragma once

#include <cstddef>

#include "data/program_data.h"

namespace kv570 {

// The rules the channel page keeps between a channel's settings and the rest
// of the program; the page and the channel import both apply them.

// The selcall menu record a channel names (the two-tone record for TWO TONE).
const SelcallMenu& selcall_menu_of(const ProgramData& data, const ChannelData& channel);

bool has_emergency_code(const SelcallMenu& menu);

// Whether the channels of the group that have a selcall menu use both
// EMERGENCY and PAGER menus.
bool pager_and_emergency_mixed(const ProgramData& data);

// 0 when channel `index` may become the emergency channel, else the number of
// the message that refuses it.
int emergency_refusal(const ProgramData& data, std::size_t index);

// Whether the channel has a receive tone (tone lockout needs one).
bool has_rx_tone(const ChannelData& channel);

// TX OFF takes every setting that needs a transmitter with it.
void clear_transmit_settings(ChannelData& channel);

}  // namespace kv570
