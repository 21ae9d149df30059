#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "data/program_data.h"
#include "model/side_key_rules.h"
#include "pages/page_engine.h"

namespace kv570 {

// Page 7/7: the functions of the three side keys.
std::unique_ptr<Page> make_side_key_page(PageContext& context);

}  // namespace kv570
