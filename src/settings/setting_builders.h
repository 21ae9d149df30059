#pragma once

#include <cstdint>
#include <limits>

#include "settings/setting_catalogue.h"

// Small builders for the section declarations.
namespace kv570::catalogue {

// A setting kept in one field of one of the program's records
// (`data.common.busy_led`), stored as it is: read and written with no rule.
template <typename Record, typename Field>
Setting bound(Setting setting, Record ProgramData::*record, Field Record::*field) {
  setting.get = [record, field](const ProgramData& data, std::size_t) {
    return SettingValue{static_cast<std::int64_t>(data.*record.*field)};
  };
  setting.apply = [record, field](ProgramData& data, std::size_t, const SettingValue& value) {
    data.*record.*field = static_cast<Field>(value.number);
  };
  if (setting.kind == ValueKind::kNumber) setting.held_highest = std::numeric_limits<Field>::max();
  return setting;
}

inline Setting choice_setting(SettingSection section, int item, std::string_view label, ChoiceWords words) {
  return Setting{section, item, label, ValueKind::kChoice, words};
}

// A number shown as `form` says, stored from `first_stored` up in steps of one.
inline Setting number_setting(SettingSection section, int item, std::string_view label, NumberForm form,
                              std::int32_t first_stored = 0) {
  return Setting{section, item, label, ValueKind::kNumber, {}, form, first_stored};
}

// The highest stored value of a number setting.
inline std::int64_t highest_stored(const Setting& setting) {
  return setting.first_stored + (setting.number.highest - setting.number.lowest) / setting.number.step;
}

}  // namespace kv570::catalogue
