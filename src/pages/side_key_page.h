#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "data/program_data.h"
#include "pages/page_engine.h"

namespace kv570 {

// Page 7/7: the functions of the three side keys.
std::unique_ptr<Page> make_side_key_page(PageContext& context);

// The working form of the page: slots 0..2 are the MOMENTARY presses of keys
// 1..3, slots 3..5 their PRESS AND HOLD presses. A slot holds a KeyFunction
// code or one of the two codes below.
inline constexpr std::size_t kSideKeySlots = 6;
inline constexpr std::uint8_t kSlotScrambler = 6;
// Shown as OFF: the press is locked by the other press of the same key.
inline constexpr std::uint8_t kSlotLocked = 7;
using SideKeySlots = std::array<std::uint8_t, kSideKeySlots>;

SideKeySlots load_side_key_slots(const SideKeyData& keys);
void store_side_key_slots(const SideKeySlots& slots, SideKeyData& keys);

// Left / Right in the function editor: the previous or next function of the
// slot's kind that no other slot holds (OFF is always offered).
std::uint8_t step_side_key_function(const SideKeySlots& slots, std::size_t slot, std::uint8_t code, bool right);

// 0 when `slot` may take `code`, else the number of the message that refuses it.
int side_key_refusal(const ProgramData& data, const SideKeySlots& slots, std::size_t slot, std::uint8_t code);

// Gives `slot` the code and brings the locks between the two presses of
// every key up to date.
void assign_side_key_function(SideKeySlots& slots, std::size_t slot, std::uint8_t code);

}  // namespace kv570
