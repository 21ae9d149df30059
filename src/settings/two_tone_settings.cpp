#include <array>
#include <string>

#include "model/two_tone_rules.h"
#include "settings/setting_builders.h"

namespace kv570::catalogue {

namespace {

constexpr auto kSection = SettingSection::kTwoTone;

// The position of a word is the stored choice, so the order matters: two_tone_enabled takes 0,
// DISABLE, as off and anything else as on.
constexpr std::array<std::string_view, 2> kEnable = {"DISABLE", "ENABLE"};
constexpr std::array<std::string_view, 4> kGroupTones = {"DISABLE", "A TONE", "B TONE", "A / B TONE"};
constexpr std::array<std::string_view, 2> kSendSwitch = {"CALL", "PTT / CALL"};

constexpr std::string_view kOffWord = "OFF";
// A tone or burst frequency or a length that is OFF keeps 0xFFFF, and so does its value.
constexpr std::int64_t kOff = kTwoToneOff;

// Lowest, highest, step and decimals. With one decimal a step of 1 is a tenth of a Hz, so 1000 is
// written 100.0.
constexpr NumberForm kToneFrequency = {kToneLowestTenths, kToneHighestTenths, 1, 1};
constexpr NumberForm kBurstFrequency = {kBurstLowestTenths, kBurstHighestTenths, 1, 1};
// Lengths are values in msec as the page shows them; the record keeps ticks.
constexpr NumberForm kToneLength = {kToneLengthShortest, kToneLengthLongest, kToneLengthStep};
// The last value is the word for 0, which gives a length of 0 its own spelling apart from the
// range between shortest and longest.
constexpr NumberForm kGapLength = {kToneLengthShortest, kToneLengthLongest, kToneLengthStep, 0, "0"};
constexpr NumberForm kGroupToneLength = {kGroupLengthShortest, kToneLengthLongest, kGroupLengthStep, 0, "0"};
constexpr NumberForm kEncodeLength = {kEncodeShortest, kEncodeLongest, kEncodeStep, 0, "CONTINUOUS"};

bool two_tone_enabled(const ProgramData& data) { return data.two_tone.two_tone_enable != 0; }
// Includes two_tone_enabled, so GROUP TONE LENGTH stays closed while two tone is off, even if a
// group tone choice is still stored.
bool group_tone_on(const ProgramData& data) { return two_tone_enabled(data) && data.two_tone.group_tone != 0; }
bool burst_set(const ProgramData& data) { return data.burst_tone.frequency != kTwoToneOff; }

// The cursor reaches the setting only while `reachable` holds: otherwise
// only the value it holds is accepted, which changes nothing.
Setting reached_while(Setting setting, bool (*reachable)(const ProgramData&)) {
  // get and check are copied into the lambda before check is overwritten, so both must be in place
  // before a setting comes here. A get assigned afterwards would not be the one compared with.
  setting.check = [reachable, get = setting.get, check = setting.check](const ProgramData& data, std::size_t part,
                                                                        const SettingValue& value) {
    // With two tone off and a field that holds 1000, writing 1000 again is accepted and 1200 is
    // refused as not offered.
    if (!reachable(data)) return value == get(data, part) ? kAcceptedVerdict : Verdict{Refusal::kNotOffered};
    return check ? check(data, part, value) : kAcceptedVerdict;
  };
  return setting;
}

// What the record keeps beyond the page's range: any 16-bit value but OFF's,
// in the page's units and step.
NumberForm held_beyond(NumberForm form, std::int32_t highest) {
  form.lowest = 0;
  form.highest = highest;
  return form;
}

// Values written as the number `form` says, or as OFF for kOff; read up to
// what the record keeps (`held`), which the setting's rule then judges.
void written_as_number_or_off(Setting& setting, NumberForm form, NumberForm held) {
  setting.number = form;
  setting.text = [form](const SettingValue& value) {
    return value.number == kOff ? std::string(kOffWord) : number_text(static_cast<std::int32_t>(value.number), form);
  };
  setting.read = [form, held](std::string_view text) {
    if (comparable_words(text) == kOffWord) return Parsed<SettingValue>{SettingValue{kOff}, {}};
    const Parsed<std::int32_t> number = parse_number(text, held);
    if (!number) return Parsed<SettingValue>::refused("not " + number_form_words(form) + ", or OFF");
    return Parsed<SettingValue>{SettingValue{*number.value}, {}};
  };
}

// A tone frequency, in tenths of Hz as the record keeps it.
Setting tone_frequency(int item, std::string_view label, std::uint16_t TwoToneData::*field) {
  Setting setting{kSection, item, label, ValueKind::kNumber};
  setting = bound(std::move(setting), &ProgramData::two_tone, field);
  written_as_number_or_off(setting, kToneFrequency, held_beyond(kToneFrequency, kTwoToneOff - 1));
  // The typed field takes a frequency only: OFF comes with TWO TONE ENABLE.
  setting.check = [](const ProgramData&, std::size_t, const SettingValue& value) {
    return value.number == kOff ? Verdict{Refusal::kNotOffered} : check_tone_frequency(value.number);
  };
  return reached_while(std::move(setting), two_tone_enabled);
}

// A tone or gap length, shown in msec to 5 msec and kept in ticks.
Setting tone_length(int item, std::string_view label, std::uint16_t TwoToneData::*field, bool zero_allowed) {
  Setting setting{kSection, item, label, ValueKind::kNumber};
  setting.get = [field](const ProgramData& data, std::size_t) {
    const std::uint16_t ticks = data.two_tone.*field;
    return SettingValue{ticks == kTwoToneOff ? kOff : tone_length_msec(ticks)};
  };
  setting.check = [zero_allowed](const ProgramData&, std::size_t, const SettingValue& value) {
    return value.number == kOff ? Verdict{Refusal::kNotOffered} : check_tone_length(value.number, zero_allowed);
  };
  setting.apply = [field](ProgramData& data, std::size_t, const SettingValue& value) {
    data.two_tone.*field = value.number == kOff ? kTwoToneOff : msec_to_ticks(static_cast<int>(value.number));
  };
  const NumberForm form = zero_allowed ? kGapLength : kToneLength;
  written_as_number_or_off(setting, form, held_beyond(form, tone_length_msec(kTwoToneOff - 1)));
  return reached_while(std::move(setting), two_tone_enabled);
}

Setting group_tone_length() {
  Setting setting{kSection, 8, "GROUP TONE LENGTH(msec)", ValueKind::kNumber};
  setting.get = [](const ProgramData& data, std::size_t) {
    const std::uint16_t ticks = data.two_tone.group_tone_length;
    return SettingValue{ticks == kTwoToneOff ? kOff : group_tone_length_msec(ticks)};
  };
  // OFF is a length of 0, which takes the group tone away.
  const auto msec = [](const SettingValue& value) { return value.number == kOff ? 0 : value.number; };
  setting.check = [msec](const ProgramData&, std::size_t, const SettingValue& value) {
    return check_group_tone_length(msec(value));
  };
  setting.apply = [msec](ProgramData& data, std::size_t, const SettingValue& value) {
    apply_group_tone_length(data, msec(value));
  };
  written_as_number_or_off(setting, kGroupToneLength,
                           held_beyond(kGroupToneLength, group_tone_length_msec(kTwoToneOff - 1)));
  return reached_while(std::move(setting), group_tone_on);
}

// Not passed through reached_while, since this is the setting that opens the other two tone ones
// and must be open in either state.
Setting two_tone_enable() {
  Setting setting = bound(choice_setting(kSection, 1, "TWO TONE ENABLE", kEnable), &ProgramData::two_tone,
                          &TwoToneData::two_tone_enable);
  setting.apply = [](ProgramData& data, std::size_t, const SettingValue& value) {
    // Storing the state the record already has stops here, so switch_two_tone_on does not run
    // again over tones that are already set.
    if ((value.number != 0) == two_tone_enabled(data)) return;
    if (value.number != 0) {
      switch_two_tone_on(data);
    } else {
      switch_two_tone_off(data);
    }
  };
  return setting;
}

Setting group_tone() {
  Setting setting =
      bound(choice_setting(kSection, 7, "GROUP TONE", kGroupTones), &ProgramData::two_tone, &TwoToneData::group_tone);
  setting.apply = [](ProgramData& data, std::size_t, const SettingValue& value) {
    // The rule gets the whole record and not just the one field, so it can also adjust what
    // depends on the choice.
    apply_group_tone(data, static_cast<std::uint8_t>(value.number));
  };
  return reached_while(std::move(setting), two_tone_enabled);
}

Setting auto_reset_time() {
  Setting setting = number_setting(kSection, 9, "AUTO RESET TIME(sec)", {0, 255, 1, 0, "OFF"});
  setting.get = [](const ProgramData& data, std::size_t) { return SettingValue{data.two_tone_menu().auto_reset_time}; };
  setting.apply = [](ProgramData& data, std::size_t, const SettingValue& value) {
    data.two_tone_menu().auto_reset_time = static_cast<std::uint8_t>(value.number);
  };
  setting.held_highest = 255;
  return reached_while(std::move(setting), two_tone_enabled);
}

Setting burst_frequency() {
  Setting setting = bound(Setting{kSection, 10, "FREQUENCY(Hz)", ValueKind::kNumber}, &ProgramData::burst_tone,
                          &BurstToneData::frequency);
  written_as_number_or_off(setting, kBurstFrequency, held_beyond(kBurstFrequency, kTwoToneOff - 1));
  // The typed field takes a frequency only; a burst tone once set stays set.
  setting.check = [](const ProgramData& data, std::size_t, const SettingValue& value) {
    if (value.number != kOff) return check_burst_frequency(value.number);
    return value.number == data.burst_tone.frequency ? kAcceptedVerdict : Verdict{Refusal::kNotOffered};
  };
  return setting;
}

Setting encode_length() {
  Setting setting{kSection, 11, "ENCODE LENGTH(msec)", ValueKind::kNumber, {}, kEncodeLength};
  setting.get = [](const ProgramData& data, std::size_t) {
    return SettingValue{std::int64_t{data.burst_tone.encode_length} * kEncodeStep};
  };
  setting.check = [](const ProgramData& data, std::size_t, const SettingValue& value) {
    return check_encode_length(data, value.number);
  };
  setting.apply = [](ProgramData& data, std::size_t, const SettingValue& value) {
    apply_encode_length(data, value.number);
  };
  setting.text = [](const SettingValue& value) {
    return number_text(static_cast<std::int32_t>(value.number), kEncodeLength);
  };
  // The page's prompt offers 0 for CONTINUOUS.
  setting.read = [](std::string_view text) {
    if (comparable_words(text) == "0") return Parsed<SettingValue>{SettingValue{0}, {}};
    const Parsed<std::int32_t> msec = parse_number(text, held_beyond(kEncodeLength, 255 * kEncodeStep));
    if (!msec) return Parsed<SettingValue>::refused(msec.refusal);
    return Parsed<SettingValue>{SettingValue{*msec.value}, {}};
  };
  return reached_while(std::move(setting), burst_set);
}

Setting send_switch() {
  Setting setting = bound(choice_setting(kSection, 12, "SEND SWITCH", kSendSwitch), &ProgramData::burst_tone,
                          &BurstToneData::send_switch);
  setting.check = [](const ProgramData& data, std::size_t, const SettingValue& value) {
    return check_send_switch(data.burst_tone, static_cast<int>(value.number));
  };
  return reached_while(std::move(setting), burst_set);
}

}  // namespace

// The lambdas hold field pointers and forms but no record. The ProgramData is passed in on each
// call, so one list can serve several records.
std::vector<Setting> two_tone_settings() {
  // The two tone column, then the burst tone one.
  return {
      two_tone_enable(),
      tone_frequency(2, "A TONE FREQUENCY(Hz)", &TwoToneData::a_tone_frequency),
      tone_length(3, "A TONE LENGTH(msec)", &TwoToneData::a_tone_length, false),
      tone_frequency(4, "B TONE FREQUENCY(Hz)", &TwoToneData::b_tone_frequency),
      tone_length(5, "B TONE LENGTH(msec)", &TwoToneData::b_tone_length, false),
      tone_length(6, "GAP LENGTH(msec)", &TwoToneData::gap_length, true),
      group_tone(),
      group_tone_length(),
      auto_reset_time(),
      burst_frequency(),
      encode_length(),
      send_switch(),
  };
}

}  // namespace kv570::catalogue
