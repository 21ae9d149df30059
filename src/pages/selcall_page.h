#pragma once

#include <memory>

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

// The emergency code of menu record `menu_index` went: its channels lose the
// emergency mark, and side keys lose EMERGENCY when no emergency channel is left.
void drop_emergency_channels_of_menu(ProgramData& data, int menu_index);

}  // namespace kv570
