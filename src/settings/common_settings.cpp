/*
 * Declares the settings of the COMMON section as data: their words, number ranges and the
 * callbacks that read, test and store them in a ProgramData. Most entries come from choice_setting
 * or number_setting and are tied by on_common to one byte of ProgramData::common. Where that is
 * not enough, single callbacks (get, check, apply, shown) are replaced before the list is
 * returned. FREQUENCY RANGE stands apart: it reads ProgramData::initial and stores nothing. For
 * the bound settings SettingValue::number carries the stored form, such as a word's index, not the
 * number on the screen.
 */
#include <array>

#include "data/messages.h"
#include "model/common_rules.h"
#include "settings/setting_builders.h"
#include "settings/setting_words.h"

namespace kv570::catalogue {

namespace {

constexpr auto kSection = SettingSection::kCommon;

// The order must match range.get below, which returns 0 for UHF and 1 for VHF.
constexpr std::array<std::string_view, 2> kRanges = {"UHF 400-520", "VHF 135-250"};
constexpr std::array<std::string_view, 2> kBusyLed = {"CONTINUOUS", "FLASHING"};
constexpr std::array<std::string_view, 2> kBusyWarningTone = {"SINGLE PIP", "ENGAGED"};
constexpr std::array<std::string_view, 2> kDualWatchPause = {"PRIORITY CH", "BUSY CH"};
constexpr std::array<std::string_view, 2> kSelcallScanPause = {"LEAD", "BUSY"};
constexpr std::array<std::string_view, 2> kSendIdentSwitch = {"CALL", "CALL/PTT"};
constexpr std::array<std::string_view, 2> kRxCallAlertTone = {"PIP", "RING"};
// The stored byte is the index, so 9 shows as "9", 10 as "A" and 13 as "D". Reordering the words
// would change what saved data means.
constexpr std::array<std::string_view, 14> kGroupTones = {"0", "1", "2", "3", "4", "5", "6",
                                                          "7", "8", "9", "A", "B", "C", "D"};
constexpr std::array<std::string_view, 4> kGroupCallAlert = {"OFF", "LED", "PIP", "LED+PIP"};
// By the stored tens of msec; the keys step through 40, 50 and 100 only.
constexpr std::array<std::string_view, 11> kScanSpeeds = {"",   "10", "20", "30", "40", "50",
                                                          "60", "70", "80", "90", "100"};

// Takes uint8_t members of CommonData only. The result can still have a callback replaced, as
// scan_speed does with check.
Setting on_common(Setting setting, std::uint8_t CommonData::*field) {
  return bound(std::move(setting), &ProgramData::common, field);
}

// Hides the battery save times while the feature is off. A nonzero byte counts as on; the part
// index is ignored, as there is one common record.
bool battery_save_on(const ProgramData& data, std::size_t) { return data.common.battery_save_enable != 0; }

}  // namespace

// Item numbers are given by hand and have gaps (7, 8, 17 and 19 are not used here), so an entry's
// place in the list does not tell its item.
std::vector<Setting> common_settings() {
  Setting range = choice_setting(kSection, 1, "FREQUENCY RANGE(MHz)", kRanges);
  range.get = [](const ProgramData& data, std::size_t) {
    // The low byte alone decides, and a value other than RANGE_VHF shows as UHF.
    return SettingValue{(data.initial.frequency_range & 0xFF) == RANGE_VHF ? 1 : 0};
  };
  // Chosen in INITIAL SETUP: here it is only shown.
  range.check = [](const ProgramData& data, std::size_t, const SettingValue& value) {
    const bool vhf = (data.initial.frequency_range & 0xFF) == RANGE_VHF;
    // The range already set is accepted, so writing back an unchanged value passes. With VHF set,
    // 1 is accepted and 0 is refused with the message.
    return value.number == (vhf ? 1 : 0) ? kAcceptedVerdict : refused_by(msg::kSelectInInitialSetup);
  };
  // Nothing to store: a value that passed check equals the one in the data.
  range.apply = [](ProgramData&, std::size_t, const SettingValue&) {};

  Setting scan_speed = on_common(choice_setting(kSection, 15, "SCAN SPEED(msec)", kScanSpeeds), &CommonData::scan_speed);
  scan_speed.check = [](const ProgramData& data, std::size_t, const SettingValue& value) {
    // The number is an index into kScanSpeeds: 4, 5 and 10 stand for 40, 50 and 100 msec. The
    // other words still name a loaded value, but choosing 6 (60 msec) is refused before
    // check_scan_speed is asked.
    if (value.number != 4 && value.number != 5 && value.number != 10) return Verdict{Refusal::kNotOffered};
    return check_scan_speed(data, static_cast<int>(value.number));
  };

  // The last argument is the stored number of the lowest step: 100 msec is kept as 1, 150 as 2 and
  // 1500 as 29. The msec themselves would not fit the byte.
  Setting off_time =
      on_common(number_setting(kSection, 12, "OFF TIME(msec)", {100, 1500, 50}, 1), &CommonData::off_time);
  off_time.shown = battery_save_on;
  off_time.check = [](const ProgramData& data, std::size_t, const SettingValue& value) {
    // Passes the stored step count, not msec: 500 msec arrives as 9.
    return check_off_time(data, static_cast<int>(value.number));
  };
  Setting on_time = on_common(number_setting(kSection, 13, "ON TIME(msec)", {0, 1500, 50}), &CommonData::on_time);
  on_time.shown = battery_save_on;
  Setting resume_time =
      on_common(number_setting(kSection, 14, "RESUME TIME(sec)", {0, 255, 1}), &CommonData::resume_time);
  resume_time.shown = battery_save_on;

  Setting battery_save =
      on_common(choice_setting(kSection, 11, "BATTERY SAVE ENABLE", kOffOnWords), &CommonData::battery_save_enable);
  // Replaces the plain byte write from on_common with the model's rule function; get stays as
  // bound.
  battery_save.apply = [](ProgramData& data, std::size_t, const SettingValue& value) {
    apply_battery_save(data, static_cast<std::uint8_t>(value.number));
  };

  // Not bound by on_common: storing goes through apply_voice_scrambler, which is given a 16-bit
  // value.
  Setting scrambler = choice_setting(kSection, 28, "VOICE SCRAMBLER", kOffOnWords);
  scrambler.get = [](const ProgramData& data, std::size_t) { return SettingValue{data.common.voice_scrambler}; };
  scrambler.apply = [](ProgramData& data, std::size_t, const SettingValue& value) {
    apply_voice_scrambler(data, static_cast<std::uint16_t>(value.number));
  };

  // The left column, then the right one.
  return {
      range,
      on_common(choice_setting(kSection, 2, "BUSY LED", kBusyLed), &CommonData::busy_led),
      on_common(choice_setting(kSection, 3, "BUSY WARNING TONE", kBusyWarningTone), &CommonData::busy_warning_tone),
      on_common(choice_setting(kSection, 4, "ROTARY PIP TONE", kOffOnWords), &CommonData::rotary_pip_tone),
      on_common(choice_setting(kSection, 5, "MONITOR", kOffOnWords), &CommonData::monitor),
      on_common(choice_setting(kSection, 6, "CTCSS REVERSE TONE", kOffOnWords), &CommonData::ctcss_reverse_tone),
      on_common(number_setting(kSection, 9, "TX TIMEOUT TIME(sec)", {15, 255, 15}), &CommonData::tx_timeout_time),
      on_common(number_setting(kSection, 10, "TX INHIBIT TIME(sec)", {5, 1270, 5, 1}), &CommonData::tx_inhibit_time),
      battery_save,
      off_time,
      on_time,
      resume_time,
      scan_speed,
      on_common(number_setting(kSection, 16, "SCAN RESUME TIME(sec)", {0, 255, 1}), &CommonData::scan_resume_time),
      on_common(choice_setting(kSection, 18, "DUAL WATCH PAUSE", kDualWatchPause), &CommonData::dual_watch_pause),
      on_common(choice_setting(kSection, 20, "SELCALL SCAN PAUSE", kSelcallScanPause), &CommonData::selcall_scan_pause),
      on_common(choice_setting(kSection, 21, "BACKUP", kOffOnWords), &CommonData::backup),
      on_common(choice_setting(kSection, 22, "SEND IDENT SWITCH", kSendIdentSwitch), &CommonData::send_ident_switch),
      on_common(choice_setting(kSection, 23, "RX CALL ALERT TONE", kRxCallAlertTone), &CommonData::rx_call_alert_tone),
      on_common(choice_setting(kSection, 24, "CALL LED TIMEOUT", kOffOnWords), &CommonData::call_led_timeout),
      on_common(choice_setting(kSection, 25, "GROUP TONE", kGroupTones), &CommonData::group_tone),
      on_common(choice_setting(kSection, 26, "GROUP CALL ALERT", kGroupCallAlert), &CommonData::group_call_alert),
      on_common(choice_setting(kSection, 27, "SIDE TONES", kOffOnWords), &CommonData::side_tones),
      scrambler,
  };
}

}  // namespace kv570::catalogue
