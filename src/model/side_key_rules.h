#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "data/program_data.h"

namespace kv570 {

// Channels among the 16 that belong to the scan list: with ROTARY scan those
// in scan memory, otherwise also the PRI1 and PRI2 channels.
int count_scan_members(const ProgramData& data);

// Side key functions lose their basis when settings elsewhere go.
// SCAN becomes OFF with fewer than two scan members.
void drop_scan_keys_without_members(ProgramData& data);
// EMERGENCY becomes OFF when the group has no emergency channel.
void drop_emergency_keys_without_emergency_channel(ProgramData& data);

inline constexpr std::size_t kSideKeys = 3;

// The working form of the side key page: slots 0..2 are the MOMENTARY presses of keys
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

// 0 when the press of `slot` can be edited, else the message that tells the
// other press of the key locks it.
int locked_slot_refusal(const SideKeySlots& slots, std::size_t slot);

// Whether the function editor of `slot` offers `code` at all.
bool side_key_offered(const SideKeySlots& slots, std::size_t slot, std::uint8_t code);

// 0 when `slot` may take `code`, else the number of the message that refuses it.
int side_key_refusal(const ProgramData& data, const SideKeySlots& slots, std::size_t slot, std::uint8_t code);

// Gives `slot` the code and brings the locks between the two presses of
// every key up to date.
void assign_side_key_function(SideKeySlots& slots, std::size_t slot, std::uint8_t code);

}  // namespace kv570
