#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kv570 {

struct Options {
  bool monochrome = false;
  std::uint8_t selected_port = 0;  // 0 = COM1, 1 = COM2
};

// The option word: only the first argument counts, and only its first three
// characters. nullopt means the word is malformed (print the usage text, exit 1).
std::optional<Options> parse_option_word(int argc, const char* const* argv);

extern const std::string_view kUsageText;

}  // namespace kv570
