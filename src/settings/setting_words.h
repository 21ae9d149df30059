#pragma once

#include <array>
#include <string_view>

// Words more than one screen offers, by stored choice.
namespace kv570 {

inline constexpr std::array<std::string_view, 2> kOffOnWords = {"OFF", "ON"};
inline constexpr std::array<std::string_view, 2> kDcsPhaseWords = {"NORMAL", "INVERT"};
// A channel's priority as the scan page and the channel table write it.
inline constexpr std::array<std::string_view, 3> kPriorityWords = {"OFF", "PRI1", "PRI2"};

}  // namespace kv570
