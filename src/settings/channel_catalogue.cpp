#include "settings/channel_catalogue.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <stdexcept>

#include "data/tone_tables.h"
#include "model/channel_frequency.h"
#include "model/remaining_memory.h"
#include "settings/setting_builders.h"

namespace kv570 {

namespace {

constexpr auto kSection = SettingSection::kChannel;

using Getter = std::function<SettingValue(const ProgramData&, std::size_t)>;
using ShownRule = std::function<bool(const ProgramData&, std::size_t)>;
using Rule = std::function<Verdict(const ProgramData&, std::size_t, const SettingValue&)>;
using Store = std::function<void(ProgramData&, std::size_t, const SettingValue&)>;

const ChannelData& channel_at(const ProgramData& data, std::size_t part) { return data.group.channels.at(part); }

// A choice as the model takes it; a value far outside every list stays outside.
int as_choice(const SettingValue& value) {
  return static_cast<int>(std::clamp<std::int64_t>(value.number, -1, std::numeric_limits<std::uint16_t>::max()));
}

// The page reaches the settings below RX FREQUENCY only on a used channel,
// and a row only while it shows it. A channel out of use shows its values
// all the same, and the value it holds passes, as it changes nothing.
std::optional<Verdict> reach_refusal(const Getter& get, const ShownRule& shown, const ProgramData& data,
                                     std::size_t part, const SettingValue& value) {
  if (shown && !shown(data, part)) return Verdict{Refusal::kNotOffered};
  if (!channel_receives(channel_at(data, part))) {
    return value == get(data, part) ? kAcceptedVerdict : Verdict{Refusal::kNeedsRx};
  }
  return std::nullopt;
}

Setting with_rule(Setting setting, Rule rule) {
  setting.check = [get = setting.get, shown = setting.shown, rule = std::move(rule)](
                      const ProgramData& data, std::size_t part, const SettingValue& value) {
    if (const auto refusal = reach_refusal(get, shown, data, part, value)) return *refusal;
    return rule(data, part, value);
  };
  return setting;
}

// Every edit of a channel ends as the page ends it: side keys and tone
// lockout that lost their basis go.
Setting with_store(Setting setting, Store store) {
  setting.apply = [store = std::move(store)](ProgramData& data, std::size_t part, const SettingValue& value) {
    store(data, part, value);
    settle_after_channel_edit(data, part);
  };
  return setting;
}

ShownRule shown_with_tone(bool rx, std::uint8_t type) {
  return [rx, type](const ProgramData& data, std::size_t part) {
    return shown_tone_type(channel_at(data, part), rx) == type;
  };
}

Setting choice_declaration(const ChannelChoiceSetting& choice) {
  const ChannelSetting which = choice.setting;
  Setting setting = catalogue::choice_setting(kSection, choice.item, choice.label, choice.words);
  setting.get = [which](const ProgramData& data, std::size_t part) {
    return SettingValue{shown_channel_setting(channel_at(data, part), which)};
  };
  if (which == ChannelSetting::kRxDcsPhase) setting.shown = shown_with_tone(true, kToneDcs);
  if (which == ChannelSetting::kTxDcsPhase) setting.shown = shown_with_tone(false, kToneDcs);
  setting = with_rule(std::move(setting), [which](const ProgramData& data, std::size_t part, const SettingValue& value) {
    const int chosen = as_choice(value);
    // Enter on the value held applies the rule's messages only: the keys
    // need not reach a value a file loaded.
    if (chosen == shown_channel_setting(channel_at(data, part), which)) {
      return channel_setting_rule(data, part, which, chosen);
    }
    const Verdict verdict = check_channel_setting(data, part, which, chosen);
    if (!verdict.accepted()) return verdict;
    return channel_choice_offered(data, part, which, chosen) ? kAcceptedVerdict : Verdict{Refusal::kNotOffered};
  });
  const bool tone_type = which == ChannelSetting::kRxToneType || which == ChannelSetting::kTxToneType;
  return with_store(std::move(setting), [which, tone_type](ProgramData& data, std::size_t part, const SettingValue& value) {
    if (tone_type) tidy_tone_types(data, part);
    apply_channel_setting(data, part, which, as_choice(value));
  });
}

// A tone or code in its own words; one the table does not have (a damaged
// file's) as its index, as the page shows it.
std::string tone_code_text(std::uint8_t type, const SettingValue& value) {
  const std::string_view label = value.number >= 0 && value.number <= tone_entry_count(type)
                                     ? tone_label(type, static_cast<int>(value.number), ToneForm::Long)
                                     : std::string_view();
  const auto end = label.find_last_not_of(' ');
  return end == std::string_view::npos ? std::to_string(value.number) : std::string(label.substr(0, end + 1));
}

Setting tone_code_declaration(bool rx, std::uint8_t type) {
  const bool ctcss = type == kToneCtcss;
  const std::string_view label = rx ? (ctcss ? "RX CTCSS TONE (Hz)" : "RX DCS CODE")
                                    : (ctcss ? "TX CTCSS TONE (Hz)" : "TX DCS CODE");
  const ChannelSetting which = rx ? ChannelSetting::kRxToneCode : ChannelSetting::kTxToneCode;
  Setting setting{kSection, rx ? kRxToneCodeItem : kTxToneCodeItem, label,
                  ctcss ? ValueKind::kCtcssTone : ValueKind::kDcsCode};
  setting.get = [which](const ProgramData& data, std::size_t part) {
    return SettingValue{channel_setting(channel_at(data, part), which)};
  };
  setting.shown = shown_with_tone(rx, type);
  setting.text = [type](const SettingValue& value) { return tone_code_text(type, value); };
  setting = with_rule(std::move(setting), [which](const ProgramData& data, std::size_t part, const SettingValue& value) {
    const int code = as_choice(value);
    // A code beyond the table that a file loaded stays as it is.
    if (code == channel_setting(channel_at(data, part), which)) return channel_setting_rule(data, part, which, code);
    return check_channel_setting(data, part, which, code);
  });
  return with_store(std::move(setting), [which](ProgramData& data, std::size_t part, const SettingValue& value) {
    apply_channel_setting(data, part, which, as_choice(value));
  });
}

// ---- The frequencies: MHz in units of 10 Hz, or OFF ----

SettingValue frequency_value(const ProgramData& data, std::size_t part, bool rx) {
  const ChannelData& c = channel_at(data, part);
  const std::uint32_t count = rx ? c.rx_frequency : c.tx_frequency;
  if (!is_frequency_set(count)) return SettingValue{kFrequencyOff};
  return SettingValue{frequency_units(count, c.frequency_grid, data.initial.frequency_range)};
}

std::string frequency_setting_text(const SettingValue& value) {
  if (value.number == kFrequencyOff) return "OFF";
  return frequency_mhz_text(static_cast<std::uint32_t>(std::clamp<std::int64_t>(value.number, 0, UINT32_MAX)));
}

std::optional<std::uint32_t> frequency_units_of(const SettingValue& value) {
  if (value.number < 0 || value.number > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(value.number);
}

Setting frequency_declaration(bool rx) {
  Setting setting{kSection, rx ? kRxFrequencyItem : kTxFrequencyItem,
                  rx ? "RX FREQUENCY (MHz)" : "TX FREQUENCY (MHz)", ValueKind::kFrequency};
  setting.get = [rx](const ProgramData& data, std::size_t part) { return frequency_value(data, part, rx); };
  setting.text = frequency_setting_text;
  const auto off = [](const Parsed<std::optional<std::uint32_t>>& read) {
    if (!read) return Parsed<SettingValue>::refused(read.refusal);
    return Parsed<SettingValue>{SettingValue{read.value->has_value() ? static_cast<std::int64_t>(**read.value)
                                                                     : kFrequencyOff},
                                {}};
  };
  if (rx) {
    // OFF is how an unused channel shows; the page's RX entry does not offer 0.
    setting.read = [off](std::string_view text) {
      if (comparable_words(text) == "OFF") return off({std::optional<std::uint32_t>(), {}});
      const Parsed<std::uint32_t> units = parse_frequency_mhz(text);
      if (!units) return Parsed<SettingValue>::refused(units.refusal + ", nor OFF");
      return Parsed<SettingValue>{SettingValue{*units.value}, {}};
    };
    // Only DELETE takes a channel out of use.
    setting.check = [](const ProgramData& data, std::size_t part, const SettingValue& value) {
      if (value == frequency_value(data, part, true)) return kAcceptedVerdict;
      const auto units = frequency_units_of(value);
      if (!units) return Verdict{Refusal::kNotOffered};
      return check_rx_frequency(data, part, *units);
    };
  } else {
    // The page's TX prompt offers 0 for OFF.
    setting.read = [off](std::string_view text) { return off(parse_frequency_or_off(text)); };
    setting.check = [](const ProgramData& data, std::size_t part, const SettingValue& value) {
      if (value == frequency_value(data, part, false)) return kAcceptedVerdict;
      if (!channel_receives(channel_at(data, part))) return Verdict{Refusal::kNeedsRx};
      if (value.number == kFrequencyOff) return kAcceptedVerdict;
      const auto units = frequency_units_of(value);
      if (!units) return Verdict{Refusal::kNotOffered};
      return check_tx_frequency(data, part, *units);
    };
  }
  // A frequency the page's entry refuses (outside the band, off the step)
  // is kept as a radio holds it, where a count of a raster holds it.
  setting.store = [rx](ProgramData& data, std::size_t part, const SettingValue& value) {
    if (value.number == kFrequencyOff) {
      (rx ? data.group.channels[part].rx_frequency : data.group.channels[part].tx_frequency) = kFrequencyNotSet;
    } else if (const auto units = frequency_units_of(value)) {
      store_frequency_as_held(data, part, rx, *units);
    }
    settle_after_channel_edit(data, part);
  };
  // The frequency the channel holds is not placed anew (its raster stays).
  return with_store(std::move(setting), [rx](ProgramData& data, std::size_t part, const SettingValue& value) {
    if (value == frequency_value(data, part, rx)) return;
    const auto units = frequency_units_of(value);
    if (rx) {
      if (units) apply_rx_frequency(data, part, *units);
    } else if (value.number == kFrequencyOff) {
      switch_transmit_off(data, part);
    } else if (units) {
      apply_tx_frequency(data, part, *units);
    }
  });
}

// The number the page shows for the channel, which a sheet names by its section.
Setting channel_number_declaration() {
  Setting setting =
      catalogue::number_setting(kSection, kChannelNumberItem, "CHANNEL NUMBER(01-16)", {1, static_cast<std::int32_t>(kChannelCount), 1}, 1);
  setting.get = [](const ProgramData&, std::size_t part) { return SettingValue{static_cast<std::int64_t>(part) + 1}; };
  setting.text = [](const SettingValue& value) {
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(value.number));
    return std::string(text);
  };
  // The number after the last adds a channel, where the group has room; a
  // program without a channel group gets one.
  setting.check = [](const ProgramData& data, std::size_t part, const SettingValue& value) {
    if (value.number != static_cast<std::int64_t>(part) + 1) return Verdict{Refusal::kNotOffered};
    const std::size_t count = section_parts(data, kSection);
    const bool reached = part < count || data.group_count == 0 || (part == count && can_add_channel(data));
    return reached ? kAcceptedVerdict : Verdict{Refusal::kNotOffered};
  };
  setting.apply = [](ProgramData& data, std::size_t part, const SettingValue&) {
    if (data.group_count == 0) create_channel_group(data);
    if (part == data.group.channel_count) add_channel(data);
    settle_counter_flags(data);
  };
  return setting;
}

const ChannelChoiceSetting& choice_of(int item) {
  return *std::find_if(kChannelChoiceSettings.begin(), kChannelChoiceSettings.end(),
                       [item](const ChannelChoiceSetting& c) { return c.item == item; });
}

}  // namespace

const Setting& channel_tone_code_setting(bool rx, std::uint8_t tone_type) {
  const ValueKind kind = tone_type == kToneDcs ? ValueKind::kDcsCode : ValueKind::kCtcssTone;
  const int item = rx ? kRxToneCodeItem : kTxToneCodeItem;
  for (const Setting& setting : section_settings(kSection)) {
    if (setting.item == item && setting.kind == kind) return setting;
  }
  throw std::logic_error("the channel settings lack a tone code row");
}

namespace catalogue {

std::vector<Setting> channel_settings() {
  std::vector<Setting> settings = {
      channel_number_declaration(),
      frequency_declaration(true),
      frequency_declaration(false),
      choice_declaration(choice_of(kRxToneTypeItem)),
      tone_code_declaration(true, kToneCtcss),
      tone_code_declaration(true, kToneDcs),
      choice_declaration(choice_of(kRxDcsPhaseItem)),
      choice_declaration(choice_of(kTxToneTypeItem)),
      tone_code_declaration(false, kToneCtcss),
      tone_code_declaration(false, kToneDcs),
      choice_declaration(choice_of(kTxDcsPhaseItem)),
  };
  // The right column, TX TIMER ENABLE down to EMERGENCY CHANNEL.
  for (const ChannelChoiceSetting& choice : kChannelChoiceSettings) {
    if (choice.item >= kTxTimerItem) settings.push_back(choice_declaration(choice));
  }
  return settings;
}

}  // namespace catalogue

}  // namespace kv570
