#pragma once

#include <cstddef>
#include <string_view>

#include "data/program_data.h"

namespace kv570 {

// What an ID memory takes: DTMF digits 0 to 9, A (no tone), E (*) and F (#),
// up to 32, ended by a blank or the end of the field.
enum class IdMemoryCheck : std::uint8_t {
  kCodeAccepted,
  kEditAgain,   // "A" cannot start a code: the editor simply opens again
  kInputError,  // a character that is no DTMF digit
};
inline constexpr std::size_t kIdMemoryDigits = 32;

IdMemoryCheck check_id_memory(std::string_view typed);
// Stores an accepted code; behind its NUL the slot holds "B", the end mark of a code.
void store_id_memory(IdMemory& slot, std::string_view typed);

// The code of an ID memory: its characters up to the NUL, at most 32.
std::string_view id_memory_text(const IdMemory& slot);

}  // namespace kv570
