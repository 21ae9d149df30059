#pragma once

#include <memory>

#include "pages/page_engine.h"

namespace kv570 {

// Page 2/7: DTMF timing, the end-of-transmission tone, the emergency
// settings and the four DTMF ID memories.
std::unique_ptr<Page> make_dtmf_page(PageContext& context);

}  // namespace kv570
