#include <algorithm>
#include <array>
#include <string>

#include "data/messages.h"
#include "model/dtmf_rules.h"
#include "settings/setting_builders.h"
#include "settings/setting_words.h"

namespace kv570::catalogue {

namespace {

constexpr auto kSection = SettingSection::kDtmf;

// Tone and pause in msec, by the stored speed.
constexpr std::array<std::string_view, 9> kDtmfSpeeds = {"50/ 50",  "80/ 40",  "80/ 80",  "160/ 80", "160/160",
                                                         "300/160", "300/300", "600/300", "600/600"};

// The emergency switch timer is kept in 20 msec units and offered in whole seconds.
constexpr std::int64_t kSwTimerUnitsPerSecond = 50;
constexpr NumberForm kSwTimerSeconds = {0, 5, 1, 0, "OFF"};

constexpr int kFirstIdMemory = 5;
constexpr std::array<std::string_view, 4> kIdMemoryLabels = {"ID MEMORY 1", "ID MEMORY 2", "ID MEMORY 3",
                                                             "ID MEMORY 4"};

Setting on_dtmf(Setting setting, std::uint8_t DtmfData::*field) {
  return bound(std::move(setting), &ProgramData::dtmf, field);
}

std::string sw_timer_text(const SettingValue& value) {
  // A value off the grid (only from loaded data) shows its whole seconds;
  // a sheet tells it exactly by its record field.
  return value.number == 0 ? std::string(kSwTimerSeconds.zero_word) : std::to_string(value.number * 20 / 1000);
}

Parsed<SettingValue> read_sw_timer(std::string_view text) {
  const Parsed<std::int32_t> seconds = parse_number(text, kSwTimerSeconds);
  if (!seconds) return Parsed<SettingValue>::refused(seconds.refusal);
  return {SettingValue{*seconds.value * kSwTimerUnitsPerSecond}, {}};
}

// An ID memory as a technician writes it: DTMF digits, with * and # for E and F.
Parsed<SettingValue> read_id_memory(std::string_view text) {
  std::string code;
  for (char c : text) {
    const char digit = c == '*' ? 'E' : c == '#' ? 'F' : (c >= 'a' && c <= 'f') ? static_cast<char>(c - 'a' + 'A') : c;
    // C and D the keys do not type; a radio may hold them (B ends the memory).
    if (!((digit >= '0' && digit <= '9') || digit == 'A' || (digit >= 'C' && digit <= 'F'))) {
      return Parsed<SettingValue>::refused("not DTMF digits: 0 to 9, A (no tone), E or * and F or #");
    }
    code += digit;
  }
  if (code.size() > kIdMemoryDigits) {
    return Parsed<SettingValue>::refused("longer than " + std::to_string(kIdMemoryDigits) + " digits");
  }
  return {SettingValue{0, code}, {}};
}

Setting id_memory_setting(std::size_t index) {
  Setting setting{kSection, kFirstIdMemory + static_cast<int>(index), kIdMemoryLabels[index], ValueKind::kText};
  setting.get = [index](const ProgramData& data, std::size_t) {
    return SettingValue{0, std::string(id_memory_text(id_memory(data.dtmf, index)))};
  };
  // What the page's editor would not close on is refused as it refuses a wrong digit.
  setting.check = [](const ProgramData&, std::size_t, const SettingValue& value) {
    if (!value.text.empty() && value.text.front() == 'A') return Verdict{Refusal::kNotOffered};
    const bool accepted = check_id_memory(value.text) == IdMemoryCheck::kCodeAccepted &&
                          value.text.size() <= kIdMemoryDigits;
    return accepted ? kAcceptedVerdict : refused_by(msg::kInputError);
  };
  setting.apply = [index](ProgramData& data, std::size_t, const SettingValue& value) {
    store_id_memory(id_memory(data.dtmf, index), value.text);
  };
  // Digits a radio holds that the keys do not type (C, D, an A first) as they are.
  setting.store = [index](ProgramData& data, std::size_t, const SettingValue& value) {
    IdMemory& slot = id_memory(data.dtmf, index);
    std::fill_n(slot.begin(), kIdMemoryDigits, 'B');
    std::copy_n(value.text.begin(), std::min(value.text.size(), kIdMemoryDigits), slot.begin());
    slot[std::min(value.text.size(), kIdMemoryDigits)] = '\0';
  };
  setting.read = read_id_memory;
  return setting;
}

}  // namespace

std::vector<Setting> dtmf_settings() {
  Setting sw_timer = on_dtmf(number_setting(kSection, 10, "EMERGENCY SW TIMER(sec)", kSwTimerSeconds),
                             &DtmfData::emergency_sw_timer);
  sw_timer.text = sw_timer_text;
  sw_timer.read = read_sw_timer;

  // The left column, then the right one.
  return {
      on_dtmf(choice_setting(kSection, 1, "DTMF SPEED(msec)", kDtmfSpeeds), &DtmfData::dtmf_speed),
      on_dtmf(number_setting(kSection, 2, "DTMF 1st TONE DELAY", {0, 2500, 50}), &DtmfData::dtmf_1st_tone_delay),
      on_dtmf(number_setting(kSection, 3, "DTMF HOLD TIME(msec)", {0, 2500, 50}), &DtmfData::dtmf_hold_time),
      on_dtmf(choice_setting(kSection, 4, "TX TONE ENABLE", kOffOnWords), &DtmfData::tx_tone_enable),
      id_memory_setting(0),
      id_memory_setting(1),
      id_memory_setting(2),
      id_memory_setting(3),
      on_dtmf(choice_setting(kSection, 9, "EMERGENCY BEEP", kOffOnWords), &DtmfData::emergency_beep),
      sw_timer,
  };
}

}  // namespace kv570::catalogue
