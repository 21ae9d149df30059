#pragma once

#include <string>
#include <string_view>

#include "data/program_data.h"

namespace kv570 {

// Fleet programming gives each radio its own unit identity: the TX ID NUMBER
// of one selcall menu becomes start, start + 1, ... in selcall form.

// The identity of the radio `offset` places after the first, with as many
// digits as `start` has (leading zeros kept); more when the count outgrows them.
std::string identity_number(std::string_view start, unsigned long offset);

enum IdentityResult {
  IDENTITY_GIVEN = 0,
  IDENTITY_NO_MENU = 1,  // the program has no such selcall menu
  IDENTITY_REFUSED = 2,  // not a TX ID NUMBER the selcall page would store
};

// Stores `identity` as the TX ID NUMBER of selcall menu `menu` (1-based), in
// selcall form, after the checks of the selcall page.
IdentityResult give_identity(ProgramData& data, int menu, std::string_view identity);

}  // namespace kv570
