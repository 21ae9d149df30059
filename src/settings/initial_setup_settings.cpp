/*
 * Builds the ten settings of the initial setup section, listed in the order of their item numbers.
 * Where the stored number is the number shown, a builder and on_initial tie the setting to a byte
 * of the initial data and nothing more is needed. Where the two differ, as for the inverted test
 * mode or the BCD serial number, the setting gets its own get, apply, text or read. The frequency
 * range and the TX + B delay are applied through functions that take the whole program, because
 * they change more than their own field.
 */
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "data/defaults.h"
#include "model/initial_rules.h"
#include "model/remaining_memory.h"
#include "settings/setting_builders.h"
#include "settings/setting_words.h"

namespace kv570::catalogue {

namespace {

constexpr auto kSection = SettingSection::kInitialSetup;

constexpr std::array<std::string_view, 3> kOverTheAirKill = {"OFF", "ON", "DISABLE"};
constexpr std::array<std::string_view, 2> kRanges = {"UHF", "VHF"};
constexpr std::size_t kSerialNumberDigits = 6;

Setting on_initial(Setting setting, std::uint8_t InitialData::*field) {
  return bound(std::move(setting), &ProgramData::initial, field);
}

// A number setting whose stored value is the number shown.
Setting plain_number(int item, std::string_view label, NumberRange range) {
  return number_setting(kSection, item, label, {range.lowest, range.highest, 1}, range.lowest);
}

// Shared by the serial number's read and check, so a value that passed either holds nothing but
// digits when apply hands it to strtoul. "12345" fails on its length and "12 456" on the blank.
bool six_digits(std::string_view text) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  return text.size() == kSerialNumberDigits && std::all_of(text.begin(), text.end(), digit);
}

// The format must take exactly one unsigned long. The 24 bytes hold the longest 64-bit value, 20
// digits, and its NUL; %06lu turns 123 into "000123".
std::string digits_text(const char* format, unsigned long value) {
  std::array<char, 24> text{};
  std::snprintf(text.data(), text.size(), format, value);
  return text.data();
}

}  // namespace

std::vector<Setting> initial_setup_settings() {
  // Kept inverted: 0 is ON.
  Setting test_mode = choice_setting(kSection, 1, "TEST MODE ENABLE", kOffOnWords);
  test_mode.get = [](const ProgramData& data, std::size_t) {
    // Any stored number other than 0 reads as OFF, so a 2 from a loaded file shows like a 1, and
    // applying OFF would store 1.
    return SettingValue{data.initial.test_mode_enable == 0 ? 1 : 0};
  };
  test_mode.apply = [](ProgramData& data, std::size_t, const SettingValue& value) {
    data.initial.test_mode_enable = value.number == 1 ? 0 : 1;
  };

  Setting lot = on_initial(plain_number(3, "LOT NUMBER", kLotNumbers), &InitialData::lot_number);
  lot.text = [](const SettingValue& value) { return digits_text("%02lu", static_cast<unsigned long>(value.number)); };

  // Six digits, two to a BCD byte.
  Setting serial{kSection, 4, "SERIAL NUMBER", ValueKind::kText};
  serial.get = [](const ProgramData& data, std::size_t) {
    return SettingValue{0, digits_text("%06lu", serial_number_value(data.initial.serial_number))};
  };
  serial.read = [](std::string_view text) {
    if (!six_digits(text)) return Parsed<SettingValue>::refused("not six digits, like 123456");
    return Parsed<SettingValue>{SettingValue{0, std::string(text)}, {}};
  };
  serial.check = [](const ProgramData&, std::size_t, const SettingValue& value) {
    return six_digits(value.text) ? kAcceptedVerdict : Verdict{Refusal::kNotOffered};
  };
  serial.apply = [](ProgramData& data, std::size_t, const SettingValue& value) {
    // Base 10 is given outright because "000123" must come out as 123; a base of 0 would take the
    // leading zero for octal.
    apply_serial_number(data.initial, std::strtoul(value.text.c_str(), nullptr, 10));
  };

  // A new range erases the channel group: its frequencies belong to the old band.
  Setting range = choice_setting(kSection, 5, "FREQUENCY RANGE", kRanges);
  range.get = [](const ProgramData& data, std::size_t) { return SettingValue{data.initial.frequency_range & 0xFF}; };
  range.apply = [](ProgramData& data, std::size_t, const SettingValue& value) {
    // Choosing the range the program already has must change nothing, since the call below would
    // erase the channel group. Only the low byte is compared, as get shows it.
    if (value.number == (data.initial.frequency_range & 0xFF)) return;
    apply_frequency_range(data, static_cast<std::uint16_t>(value.number));
    settle_counter_flags(data);
  };

  Setting tx_b_delay =
      number_setting(kSection, 6, "TX + B DELAY(msec)",
                     {kTxBDelaySteps.lowest * kTxBDelayStepMsec, kTxBDelaySteps.highest * kTxBDelayStepMsec,
                      kTxBDelayStepMsec},
                     kTxBDelaySteps.lowest);
  tx_b_delay.get = [](const ProgramData& data, std::size_t) { return SettingValue{data.initial.tx_b_delay}; };
  tx_b_delay.held_highest = 255;
  // Scan speed and battery save OFF TIME are raised to stay longer than the delay.
  tx_b_delay.apply = [](ProgramData& data, std::size_t, const SettingValue& value) {
    // The step is stored, not the msec the screen shows.
    apply_tx_b_delay(data, static_cast<std::uint8_t>(value.number));
  };

  return {
      test_mode,
      on_initial(choice_setting(kSection, 2, "OVER THE AIR KILL", kOverTheAirKill), &InitialData::over_the_air_kill),
      lot,
      serial,
      range,
      tx_b_delay,
      on_initial(plain_number(7, "CTCSS DECODER THRESHOLD", kCtcssThresholds), &InitialData::ctcss_decoder_threshold),
      on_initial(plain_number(8, "A TONE DECODER THRESHOLD", kToneThresholds), &InitialData::a_tone_decoder_threshold),
      on_initial(plain_number(9, "B TONE DECODER THRESHOLD", kToneThresholds), &InitialData::b_tone_decoder_threshold),
      on_initial(choice_setting(kSection, 10, "RX DCS PHASE", kDcsPhaseWords), &InitialData::rx_dcs_phase),
  };
}

}  // namespace kv570::catalogue
