#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/verdict.h"

namespace kv570 {

// The words a setting is written with in a table or a sheet, by stored choice.
using Words = std::span<const std::string_view>;

std::string upper(std::string_view text);

// The stored choice a word names, in any case.
std::optional<int> word_index(std::string_view value, Words words);

// The words for a refusal message, each named once: "OFF, ON".
std::string word_list(Words words);

// Why a value was refused, in the words of the message catalogue.
std::string refusal_words(const Verdict& verdict);

}  // namespace kv570
