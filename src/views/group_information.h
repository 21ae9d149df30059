#pragma once

#include <string>

#include "console/screen.h"
#include "data/program_data.h"

namespace kv570 {

// One line of the GROUP INFORMATION table for channel `index` (77 characters
// with CTCSS tones both ways). A channel with no tone code in either direction
// gets both tone types set to no tone first, as the view does in the record.
std::string group_information_row(ChannelData& channel, int index, std::uint16_t frequency_range);

// GROUP INFORMATION (F5 on the main menu): one line per channel; returns on Esc.
void show_group_information(Screen& screen, ProgramData& data);
// The screen as it first shows, without waiting for a key.
void draw_group_information(Screen& screen, ProgramData& data);

// RADIO CONFIGURATION: the channel and selcall menu counts; returns on Esc.
void show_radio_configuration(Screen& screen, const ProgramData& data);

}  // namespace kv570
