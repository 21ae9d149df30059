#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/screen.h"
#include "data/program_data.h"
#include "model/channel_frequency.h"

namespace kv570 {

// RX FREQUENCY of a channel on the prompt and entry lines; a stored value is
// written at (29, 6). The first RX frequency puts the channel into scan memory.
void enter_rx_frequency(Screen& screen, ProgramData& data, std::size_t channel_index);

// TX FREQUENCY: 0 switches transmit off (also low power and the emergency
// channel), F1 copies RX; a stored value is written at (29, 7).
void enter_tx_frequency(Screen& screen, ProgramData& data, std::size_t channel_index);

}  // namespace kv570
