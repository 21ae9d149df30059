/*
 * Checks text typed for an ID memory and stores it in the slot's fixed layout, with code_of
 * deciding for both steps where the code ends; store_id_memory drops whatever follows that point,
 * so check_id_memory has to accept the text first.
 */
#include "model/dtmf_rules.h"

#include <algorithm>

namespace kv570 {

namespace {

bool is_dtmf_digit(char c) { return (c >= '0' && c <= '9') || c == 'A' || c == 'E' || c == 'F'; }
bool ends_code(char c) { return c == ' ' || c == '\0'; }

// The digits before the first blank, at most 32.
std::string_view code_of(std::string_view typed) {
  typed = typed.substr(0, std::min(typed.size(), kIdMemoryDigits));
  std::size_t length = 0;
  while (length < typed.size() && !ends_code(typed[length]) && is_dtmf_digit(typed[length])) ++length;
  return typed.substr(0, length);
}

}  // namespace

IdMemoryCheck check_id_memory(std::string_view typed) {
  if (!typed.empty() && typed.front() == 'A') return IdMemoryCheck::kEditAgain;
  const std::string_view field = typed.substr(0, std::min(typed.size(), kIdMemoryDigits));
  // code_of also stops at a wrong character, so the one behind the code decides: "12 X" is
  // accepted as 12, "12G" is an input error.
  const std::size_t length = code_of(field).size();
  if (length < field.size() && !ends_code(field[length])) return IdMemoryCheck::kInputError;
  return IdMemoryCheck::kCodeAccepted;
}

void store_id_memory(IdMemory& slot, std::string_view typed) {
  const std::string_view code = code_of(typed);
  std::fill_n(slot.begin(), kIdMemoryDigits, 'B');
  std::copy(code.begin(), code.end(), slot.begin());
  // A full code of 32 digits puts its NUL at index 32, so the slot needs room for 33 characters.
  slot[code.size()] = '\0';
}

std::string_view id_memory_text(const IdMemory& slot) {
  const auto end = std::find(slot.begin(), slot.begin() + kIdMemoryDigits, '\0');
  return {slot.data(), static_cast<std::size_t>(end - slot.begin())};
}

}  // namespace kv570
