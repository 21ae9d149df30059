#pragma once

#include <memory>

#include "pages/page_engine.h"

namespace kv570 {

// Page 1/7: the radio's common settings.
std::unique_ptr<Page> make_common_page(PageContext& context);

}  // namespace kv570
