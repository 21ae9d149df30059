#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "data/program_data.h"

namespace kv570::testing {

// Channel `index` receives and transmits on 450.00000 MHz.
inline ChannelData& use_channel(ProgramData& data, std::size_t index) {
  ChannelData& c = data.group.channels[index];
  c.rx_frequency = 32000;
  c.tx_frequency = 32000;
  c.memory_channel = 1;
  return c;
}

// Selcall menu `number` (1-based) defined, with an emergency code or not.
inline SelcallMenu& define_menu(ProgramData& data, int number, bool emergency_code, std::uint8_t pager = 0) {
  if (data.selcall.selcall_menu_count < number) data.selcall.selcall_menu_count = static_cast<std::int16_t>(number);
  SelcallMenu& menu = data.selcall_menus[static_cast<std::size_t>(number - 1)];
  if (emergency_code) std::memcpy(menu.emergency_code.data(), "123", 3);
  menu.emergency_pager_select = pager;
  return menu;
}

inline void assign_menu(ChannelData& c, int number) {
  c.selcall_enable = 1;
  c.selcall_menu_number = static_cast<std::uint8_t>(number - 1);
}

}  // namespace kv570::testing
