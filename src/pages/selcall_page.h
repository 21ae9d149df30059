#pragma once

#include <memory>
#include <string_view>

#include "model/selcall_rules.h"
#include "pages/page_engine.h"

namespace kv570 {

// Page 3/7: the selcall menus 1 to 7 and the USER tone table they share.
std::unique_ptr<Page> make_selcall_page(PageContext& context);

}  // namespace kv570
