#pragma once

#include "data/date_source.h"
#include "data/program_data.h"

namespace kv570 {

// Two decimal digits packed into one byte, the first in the upper half.
std::uint8_t to_bcd(int value);
int from_bcd(std::uint8_t byte);
// The six digits of InitialData.serial_number as a number (000000 to 999999).
unsigned long serial_number_value(const std::array<std::uint8_t, 3>& serial_number);

// The counts of a new program: no selcall menu, one group of 16 channels,
// no tags, no file header. Start-up and ERASE PROGRAM set them before the defaults.
void set_new_program_counts(ProgramData& data);

// The factory part (InitialData), stamped with `today`.
void make_initial_defaults(ProgramData& data, const CalendarDate& today);
// Every other group; runs after make_initial_defaults (channel rasters follow the range).
void make_program_defaults(ProgramData& data);

void make_channel_defaults(ChannelData& channel, std::uint16_t frequency_range);
// An empty group header and 16 channels with their defaults; the group's count ends at 16.
void make_channel_group_defaults(ChannelGroup& group, std::uint16_t frequency_range);
void make_selcall_menu_defaults(SelcallMenu& menu);
// Band limits and constants of UHF or VHF.
void set_band_values(InitialData& initial, std::uint16_t frequency_range);

}  // namespace kv570
