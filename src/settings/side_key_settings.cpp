#include <array>

#include "data/messages.h"
#include "model/side_key_rules.h"
#include "settings/setting_builders.h"

namespace kv570::catalogue {

namespace {

constexpr auto kSection = SettingSection::kSideKey;

// By slot code: a press locked by the other press of its key shows OFF.
constexpr std::array<std::string_view, 8> kFunctions = {"OFF", "MONITOR", "CALL",      "EMERGENCY",
                                                        "H/L", "SCAN",    "SCRAMBLER", "OFF"};

std::uint8_t slot_code(const ProgramData& data, std::size_t slot) { return load_side_key_slots(data.side_keys)[slot]; }

// OFF on a locked press is what the page shows there already.
bool is_shown(std::uint8_t code, std::int64_t value) {
  return value == code || (value == KEY_OFF && code == kSlotLocked);
}

Verdict check_function(const ProgramData& data, std::size_t slot, std::int64_t value) {
  const SideKeySlots slots = load_side_key_slots(data.side_keys);
  if (is_shown(slots[slot], value)) return kAcceptedVerdict;
  if (value < KEY_OFF || value > kSlotScrambler) return {Refusal::kNotOffered, 0};
  if (const Verdict locked = locked_slot_refusal(slots, slot); !locked.accepted()) return locked;
  const auto code = static_cast<std::uint8_t>(value);
  // A function another press holds is told as such; one this press does not
  // offer at all is not among its choices.
  const Verdict refusal = side_key_refusal(data, slots, slot, code);
  if (refusal == refused_by(msg::kDoubleAssignment)) return refusal;
  if (!side_key_offered(slots, slot, code)) return {Refusal::kNotOffered, 0};
  return refusal;
}

// The locks between the two presses of every key follow the new function.
void apply_function(ProgramData& data, std::size_t slot, std::int64_t value) {
  SideKeySlots slots = load_side_key_slots(data.side_keys);
  if (is_shown(slots[slot], value)) return;
  assign_side_key_function(slots, slot, static_cast<std::uint8_t>(value));
  store_side_key_slots(slots, data.side_keys);
}

Setting key_press(std::size_t slot) {
  const bool momentary = slot < kSideKeys;
  Setting press = choice_setting(kSection, static_cast<int>(slot) + 1, momentary ? "MOMENTARY" : "PRESS AND HOLD",
                                 kFunctions);
  press.get = [slot](const ProgramData& data, std::size_t) { return SettingValue{slot_code(data, slot)}; };
  press.check = [slot](const ProgramData& data, std::size_t, const SettingValue& value) {
    return check_function(data, slot, value.number);
  };
  press.apply = [slot](ProgramData& data, std::size_t, const SettingValue& value) {
    apply_function(data, slot, value.number);
  };
  // A code no screen offers (only from a loaded program) shows blank.
  press.text = [](const SettingValue& value) {
    return value.number >= 0 && static_cast<std::size_t>(value.number) < kFunctions.size()
               ? std::string(kFunctions[static_cast<std::size_t>(value.number)])
               : std::string();
  };
  return press;
}

}  // namespace

// The MOMENTARY presses of keys 1..3, then their PRESS AND HOLD presses.
std::vector<Setting> side_key_settings() {
  std::vector<Setting> settings;
  for (std::size_t slot = 0; slot < kSideKeySlots; ++slot) settings.push_back(key_press(slot));
  return settings;
}

}  // namespace kv570::catalogue
