/*
 * Numbers the radios of a series and stores such a number in a program's selcall menu.
 * identity_number only makes the text; give_identity checks the menu and the digits first and
 * changes the program only when both pass.
 */
#include "tool/fleet_identity.h"

#include <cstdio>

#include "model/selcall_rules.h"

namespace kv570 {

// "0098" with offset 3 gives "0101", and "99" with offset 1 gives "100", because the width is a
// minimum. `start` must hold digits only, as each character is used as one unchecked.
std::string identity_number(std::string_view start, unsigned long offset) {
  unsigned long value = 0;
  for (char c : start) value = value * 10 + static_cast<unsigned long>(c - '0');
  char text[32];
  std::snprintf(text, sizeof text, "%0*lu", static_cast<int>(start.size()), value + offset);
  return text;
}

IdentityResult give_identity(ProgramData& data, int menu, std::string_view identity) {
  if (menu < 1 || menu > data.selcall.selcall_menu_count || menu > static_cast<int>(kSelcallMenuMax)) {
    return IDENTITY_NO_MENU;
  }
  const bool digits_only = identity.find_first_not_of("0123456789") == std::string_view::npos;
  if (!digits_only || check_menu_code(identity, false, true) != CODE_VALID) return IDENTITY_REFUSED;
  store_tx_id_number(data.selcall_menus[static_cast<std::size_t>(menu - 1)], identity, false);
  return IDENTITY_GIVEN;
}

}  // namespace kv570
