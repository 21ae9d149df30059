#pragma once

#include <memory>
#include <string_view>

#include "pages/page_engine.h"

namespace kv570 {

// Page 3/7: the selcall menus 1 to 7 and the USER tone table they share.
std::unique_ptr<Page> make_selcall_page(PageContext& context);

// Deletes selcall menu `menu_number` (1-based, one of the defined menus): the
// later menus move down one record with the free default record behind them,
// the menu's tags are freed and later tags renumbered, channels of the menu
// lose their selcall menu and emergency mark, channels of later menus follow
// their menu. The two-tone menu record is never touched.
void delete_selcall_menu(ProgramData& data, int menu_number);

// A menu code as typed into the page's code editor, up to its first blank:
// selcall form 0-9, A-D, F (G as well for TX ID NUMBER), at most 8 digits and
// never exactly one; DTMF form 0-9, A, E, F, at most 16. A code starting with
// the no-tone digit (F selcall, A DTMF) is not taken: the editor opens again.
enum CodeCheck { CODE_VALID = 0, CODE_BAD_FIRST = 1, CODE_INVALID = 2 };
CodeCheck check_menu_code(std::string_view code, bool dtmf_form, bool group_digit);

// Stores a checked TX ID NUMBER as the page does: the code and its form; the
// selcall form also clears the flags that described the old code.
void store_tx_id_number(SelcallMenu& menu, std::string_view code, bool dtmf_form);

// The emergency code of menu record `menu_index` went: its channels lose the
// emergency mark, and side keys lose EMERGENCY when no emergency channel is left.
void drop_emergency_channels_of_menu(ProgramData& data, int menu_index);

}  // namespace kv570
