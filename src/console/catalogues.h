#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "data/messages.h"

namespace kv570 {

inline constexpr std::size_t kPromptCount = 133;

// The numbered prompt texts of the prompt line; the messages of the message
// line are data of their own, below the rules that name them.
extern const std::array<std::string_view, kPromptCount> kPrompts;

}  // namespace kv570
