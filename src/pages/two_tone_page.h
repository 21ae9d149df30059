#pragma once

#include <cstdint>
#include <memory>

#include "model/two_tone_rules.h"
#include "pages/page_engine.h"

namespace kv570 {

// Page 4/7: two tone and burst tone.
std::unique_ptr<Page> make_two_tone_page(PageContext& context);

}  // namespace kv570
