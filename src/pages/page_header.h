#pragma once

#include "console/screen.h"
#include "data/program_data.h"
#include "model/channel_frequency.h"
#include "model/remaining_memory.h"

namespace kv570 {

// Rows 1 and 2 of an editor page: title line with "(page/7)" and the counter labels.
void draw_page_header(Screen& screen, int page_number);

// Estimates the EEPROM room left, draws "Remaining Selcall Menus" and
// "Remaining Channels" on row 2 and sets the counter flags of the record.
void update_remaining_counters(Screen& screen, ProgramData& data);

}  // namespace kv570
