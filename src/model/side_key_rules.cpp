/*
 * Translates the side key settings between their stored form, one function per key plus a separate
 * scrambler key number, and a six-slot working form with two slots per key. An edit loads the
 * slots, steps through the offered functions, asks for a refusal and only then assigns, after
 * which the slots are stored back. The refusal has to come before the assignment, because
 * assigning settles conflicts between the two presses of a key silently, by overwriting one of
 * them. Two further functions clear stored keys directly when scan members or the emergency
 * channel are gone.
 */
#include "model/side_key_rules.h"

#include <algorithm>

#include "data/messages.h"

namespace kv570 {

// A channel counts once however many marks it carries, so one channel that is in scan memory and
// also PRI1 gives 1, not 2.
int count_scan_members(const ProgramData& data) {
  int members = 0;
  for (const auto& channel : data.group.channels) {
    const bool member = data.scan.scan_type == SCAN_ROTARY
                            ? channel.memory_channel != 0
                            : channel.memory_channel != 0 || channel.priority_1 != 0 || channel.priority_2 != 0;
    if (member) ++members;
  }
  return members;
}

namespace {
void switch_off(ProgramData& data, std::uint8_t function) {
  for (auto& f : data.side_keys.key_function) {
    if (f == function) f = KEY_OFF;
  }
}
}  // namespace

void drop_scan_keys_without_members(ProgramData& data) {
  if (count_scan_members(data) < 2) switch_off(data, KEY_SCAN);
}

void drop_emergency_keys_without_emergency_channel(ProgramData& data) {
  if (data.group.emergency_channel_number == kNoChannel) switch_off(data, KEY_EMERGENCY);
}

namespace {

constexpr std::size_t kKeys = kSideKeys;

bool is_momentary(std::size_t slot) { return slot < kKeys; }
std::size_t key_of(std::size_t slot) { return slot % kKeys; }
// The slot of the other press of the same key.
std::size_t other_slot(std::size_t slot) { return is_momentary(slot) ? slot + kKeys : slot - kKeys; }

// The functions offered on each kind of press, in the order Right steps through them.
constexpr std::array<std::uint8_t, 5> kMomentaryChoices = {KEY_OFF, KEY_CALL, KEY_EMERGENCY, KEY_HL, KEY_SCAN};
constexpr std::array<std::uint8_t, 3> kPressAndHoldChoices = {KEY_OFF, KEY_MONITOR, kSlotScrambler};

// OFF may sit in several slots at once, so callers test for KEY_OFF themselves before they ask
// here.
bool held_by_other_slot(const SideKeySlots& slots, std::size_t slot, std::uint8_t code) {
  for (std::size_t i = 0; i < kSideKeySlots; ++i) {
    if (i != slot && slots[i] == code) return true;
  }
  return false;
}

bool is_monitor_or_call(std::uint8_t code) { return code == KEY_MONITOR || code == KEY_CALL; }

bool has_emergency_channel(const ProgramData& data) {
  return std::any_of(data.group.channels.begin(), data.group.channels.end(),
                     [](const ChannelData& channel) { return channel.emergency_channel != 0; });
}

}  // namespace

// MONITOR lives on the press and hold slot and CALL on the momentary one, and each locks its
// partner. Any other function goes to the momentary slot with the partner OFF.
SideKeySlots load_side_key_slots(const SideKeyData& keys) {
  SideKeySlots slots{};
  for (std::size_t k = 0; k < kKeys; ++k) {
    const std::uint8_t function = keys.key_function[k];
    if (function == KEY_MONITOR) {
      slots[k] = kSlotLocked;
      slots[k + kKeys] = KEY_MONITOR;
    } else if (function == KEY_CALL) {
      slots[k] = KEY_CALL;
      slots[k + kKeys] = kSlotLocked;
    } else {
      slots[k] = function;
      slots[k + kKeys] = KEY_OFF;
    }
  }
  // Runs last because it overwrites what the loop put in the press and hold slot. The stored
  // number is 1-based: 2 sets slot 4. Zero and numbers above 3 set nothing.
  if (keys.scrambler_key >= 1 && keys.scrambler_key <= kKeys) slots[keys.scrambler_key - 1 + kKeys] = kSlotScrambler;
  return slots;
}

// Everything is cleared first, so OFF and locked slots can be skipped. Both presses of a key write
// the same key_function entry, and if both held an ordinary function the press and hold slot,
// visited later, would win.
void store_side_key_slots(const SideKeySlots& slots, SideKeyData& keys) {
  keys.scrambler_key = 0;
  keys.key_function = {KEY_OFF, KEY_OFF, KEY_OFF};
  for (std::size_t slot = 0; slot < kSideKeySlots; ++slot) {
    const std::uint8_t code = slots[slot];
    if (code == KEY_OFF || code == kSlotLocked) continue;
    if (code == kSlotScrambler) {
      keys.scrambler_key = static_cast<std::uint8_t>(key_of(slot) + 1);
    } else {
      keys.key_function[key_of(slot)] = code;
    }
  }
}

std::uint8_t step_side_key_function(const SideKeySlots& slots, std::size_t slot, std::uint8_t code, bool right) {
  const std::uint8_t* choices = is_momentary(slot) ? kMomentaryChoices.data() : kPressAndHoldChoices.data();
  const std::size_t count = is_momentary(slot) ? kMomentaryChoices.size() : kPressAndHoldChoices.size();
  // A code the kind does not offer (only from loaded data) steps as from OFF.
  std::size_t position = static_cast<std::size_t>(std::find(choices, choices + count, code) - choices) % count;
  // Ends at OFF at the latest, since OFF is accepted even when other slots have it. Adding count
  // before subtracting keeps the unsigned position from wrapping: Left from OFF on a momentary
  // slot gives (0 + 5 - 1) % 5 = 4, SCAN.
  do {
    position = right ? (position + 1) % count : (position + count - 1) % count;
  } while (choices[position] != KEY_OFF && held_by_other_slot(slots, slot, choices[position]));
  return choices[position];
}

Verdict locked_slot_refusal(const SideKeySlots& slots, std::size_t slot) {
  if (slots[slot] != kSlotLocked) return kAcceptedVerdict;
  return refused_by(is_momentary(slot) ? msg::kInhibitedByPressAndHold : msg::kInhibitedByMomentary);
}

bool side_key_offered(const SideKeySlots& slots, std::size_t slot, std::uint8_t code) {
  const auto* first = is_momentary(slot) ? kMomentaryChoices.begin() : kPressAndHoldChoices.begin();
  const auto* last = is_momentary(slot) ? kMomentaryChoices.end() : kPressAndHoldChoices.end();
  return std::find(first, last, code) != last && (code == KEY_OFF || !held_by_other_slot(slots, slot, code));
}

// The first rule that fails picks the message, so a duplicate is reported before any conflict with
// the other press. The slots must still hold the state before the change.
Verdict side_key_refusal(const ProgramData& data, const SideKeySlots& slots, std::size_t slot, std::uint8_t code) {
  const std::uint8_t other = slots[other_slot(slot)];
  if (code != KEY_OFF && held_by_other_slot(slots, slot, code)) return refused_by(msg::kDoubleAssignment);
  if (is_monitor_or_call(code) && other == kSlotScrambler) return refused_by(msg::kCallInhibitedByScrambler);
  // A locked partner is acceptable here because it carries no function of its own that MONITOR
  // would displace.
  if (code == KEY_MONITOR && other != KEY_OFF && other != kSlotLocked) return refused_by(msg::kMonitorWithNoMomentary);
  if (code == KEY_EMERGENCY && !has_emergency_channel(data)) return refused_by(msg::kSetEmergencyChannel);
  if (code == KEY_SCAN) {
    if (data.scan.scan_type == SCAN_DISABLE) return refused_by(msg::kScanTypeDisabled);
    if (count_scan_members(data) < 2) return refused_by(msg::kSetScanMemoryMore);
  }
  if (code == kSlotScrambler) {
    if (data.common.voice_scrambler == 0) return refused_by(msg::kSetVoiceScrambler);
    if (is_monitor_or_call(other)) return refused_by(msg::kCallInhibitedByScrambler);
  }
  return kAcceptedVerdict;
}

// Expects a code that side_key_refusal accepted. Momentary slots are visited first, so with HL in
// slot 0 a MONITOR forced into slot 3 would be reset to OFF at once.
void assign_side_key_function(SideKeySlots& slots, std::size_t slot, std::uint8_t code) {
  slots[slot] = code;
  // MOMENTARY slots against their PRESS AND HOLD slots first, then the other way round.
  for (std::size_t s = 0; s < kSideKeySlots; ++s) {
    std::uint8_t& other = slots[other_slot(s)];
    switch (slots[s]) {
      case KEY_OFF:
        // Releases the partner when the function that locked it is gone: after CALL in slot 0
        // becomes OFF, slot 3 goes from locked to OFF.
        if (other == kSlotLocked) other = KEY_OFF;
        break;
      case KEY_MONITOR:
      case KEY_CALL:
        other = kSlotLocked;
        break;
      case KEY_EMERGENCY:
      case KEY_HL:
      case KEY_SCAN:
        // The scrambler is the one press and hold function that can share a key with these three.
        if (other != kSlotScrambler) other = KEY_OFF;
        break;
      case kSlotScrambler:
        // Replacing MONITOR in slot 3 with the scrambler leaves slot 0 locked until this step
        // turns it OFF.
        if (is_monitor_or_call(other) || other == kSlotLocked) other = KEY_OFF;
        break;
      case kSlotLocked:
        // Two locked presses have no function that justifies the lock, so both are freed.
        if (other == kSlotLocked) {
          other = KEY_OFF;
          slots[s] = KEY_OFF;
        }
        break;
      default:
        break;
    }
  }
}

}  // namespace kv570
