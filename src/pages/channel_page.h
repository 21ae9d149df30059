#pragma once

#include <memory>

#include "pages/page_engine.h"

namespace kv570 {

// Page 5/7: one channel of the group at a time; Home and End move between them.
std::unique_ptr<Page> make_channel_page(PageContext& context);

}  // namespace kv570
