/*
 * Answers questions about a channel's selcall menu, emergency use and receive tone from the
 * program data, and resets the settings that need a transmitter. Nothing is kept between calls,
 * and only clear_transmit_settings changes a record.
 */
#include "pages/channel_rules.h"

#include <algorithm>

#include "console/catalogues.h"

namespace kv570 {

namespace {
constexpr std::uint8_t kPager = 1;
}  // namespace

bool has_emergency_code(const SelcallMenu& menu) { return menu.emergency_code[0] != '\0'; }

const SelcallMenu& selcall_menu_of(const ProgramData& data, const ChannelData& channel) {
  // A menu number above kTwoToneMenu is read as the two-tone record, so a bad number does not
  // index past it.
  return data.selcall_menus[std::min<std::size_t>(channel.selcall_menu_number, kTwoToneMenu)];
}

bool pager_and_emergency_mixed(const ProgramData& data) {
  bool pager = false;
  bool emergency = false;
  const std::size_t size = std::min<std::size_t>(data.group.channel_count, kChannelCount);
  for (std::size_t i = 0; i < size; ++i) {
    const ChannelData& c = data.group.channels[i];
    if (c.selcall_enable == 0) continue;
    (selcall_menu_of(data, c).emergency_pager_select == kPager ? pager : emergency) = true;
  }
  return pager && emergency;
}

int emergency_refusal(const ProgramData& data, std::size_t index) {
  const ChannelData& c = data.group.channels[index];
  if (c.selcall_enable == 0) return msg::kNonSetSelcallNumber;
  if (c.selcall_menu_number == kTwoToneMenu) return msg::kEmergencyNotOnTwoTone;
  if (!has_emergency_code(selcall_menu_of(data, c))) return msg::kNonSetEmergencyCode;
  const std::uint8_t number = data.group.emergency_channel_number;
  // The first failed test decides the message. The stored number counts from 1, so index 4 matches
  // 5, and the channel that already is the emergency channel is not refused here.
  if (number != kNoChannel && number != index + 1) return msg::kEmergencyChannelIsSet;
  if (pager_and_emergency_mixed(data)) return msg::kPagerAndEmergency;
  return 0;
}

bool has_rx_tone(const ChannelData& channel) { return channel.rx_tone_code != 0 && channel.rx_tone_type != kToneNone; }

void clear_transmit_settings(ChannelData& c) {
  c.tx_tone_type = kToneNone;
  c.tx_tone_code = 0;
  c.tx_dcs_phase = 0;
  c.tx_timer_enable = 0;
  c.tx_inhibit_timer_enable = 0;
  c.busy_lockout_enable = 0;
  c.tone_lockout = 0;
  c.tone_lockout_type = 0;
  c.burst_tone_enable = 0;
}

}  // namespace kv570
