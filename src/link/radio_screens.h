#pragma once

#include <cstdint>

#include "console/screen.h"
#include "data/program_data.h"
#include "link/protocol.h"

namespace kv570 {

// The answer typed on the entry line below the connect-cable instructions;
// OTHER is any other key or text, answered with INPUT ERROR.
enum class [[nodiscard]] ConnectAnswer : std::uint8_t { YES, NO, ESC, OTHER };

// The connect-cable instructions at rows 13..17 and one answer on the entry line.
ConnectAnswer show_connect_instructions(Screen& screen);

// How READ RADIO or PROGRAM RADIO ended.
enum class [[nodiscard]] RadioScreenResult : std::uint8_t {
  DONE,       // read and decoded, or written and verified
  ABANDONED,  // N or Esc at the connect instructions
  FAILED,     // failed, or the data was declined
};

// READ RADIO: reads the radio over `link` and, once the whole read has
// succeeded and the data is accepted, puts it into data.image and decodes it
// into `data`; a failed or declined read changes neither. Draws its own
// screen and shows its failures. The port is closed when it returns.
RadioScreenResult run_read_radio(Screen& screen, ProgramData& data, RadioLink& link);

// PROGRAM RADIO: encodes `data` into data.image and writes it over `link`.
// Normal mode (initial_setup false, the main menu) checks the radio's model,
// step code and range first and writes the data type and two-tone multiplier
// bytes and the blocks after the initial area; initial setup mode writes all
// blocks unchecked. A program without a channel group shows the counts and
// is DONE without a write. The port is closed when it returns.
RadioScreenResult run_program_radio(Screen& screen, ProgramData& data, RadioLink& link, bool initial_setup);

}  // namespace kv570
