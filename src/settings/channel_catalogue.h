#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "model/channel_rules.h"
#include "settings/setting_catalogue.h"
#include "settings/setting_words.h"

// The settings of a channel (CHANNEL ## (5/7)), part = the channel's index
// from 0. The word-chosen ones are declared here as data, so that the
// settings sheet and the channel table find their labels and words without
// building the catalogue; channel_catalogue.cpp makes the catalogue's
// declarations of them from this table.
namespace kv570 {

// The channel page's items by their numbers on the page.
enum ChannelItem : int {
  kChannelNumberItem = 1,
  kRxFrequencyItem = 2,
  kTxFrequencyItem = 3,
  kRxToneTypeItem = 4,
  kRxToneCodeItem = 5,  // RX CTCSS TONE (Hz) or RX DCS CODE, after the tone type
  kRxDcsPhaseItem = 6,
  kTxToneTypeItem = 7,
  kTxToneCodeItem = 8,  // TX CTCSS TONE (Hz) or TX DCS CODE
  kTxDcsPhaseItem = 9,
  kTxTimerItem = 10,
  kTxInhibitTimerItem = 11,
  kBusyLockoutItem = 12,
  kToneLockoutItem = 13,
  kLowPowerItem = 14,
  kSquelchSelectItem = 15,
  kBurstToneItem = 16,
  kSelcallMenuItem = 17,
  kEmergencyChannelItem = 18,
};

// A frequency setting's value for OFF (no frequency).
inline constexpr std::int64_t kFrequencyOff = -1;

inline constexpr std::array<std::string_view, 3> kToneTypeWords = {"NO TONE", "CTCSS", "DCS"};
inline constexpr std::array<std::string_view, 3> kToneLockoutWords = {"OFF", "INCORRECT", "CORRECT"};
inline constexpr std::array<std::string_view, 2> kSquelchSelectWords = {"EXTERNAL", "INTERNAL"};
inline constexpr std::array<std::string_view, 9> kSelcallMenuWords = {"OFF", "1", "2", "3", "4",
                                                                      "5",   "6", "7", "TWO TONE"};

struct ChannelChoiceSetting {
  int item;
  std::string_view label;
  ChannelSetting setting;
  ChoiceWords words;
};

// In the channel page's order.
inline constexpr std::array<ChannelChoiceSetting, 13> kChannelChoiceSettings = {{
    {kRxToneTypeItem, "RX TONE TYPE", ChannelSetting::kRxToneType, kToneTypeWords},
    {kRxDcsPhaseItem, "RX DCS PHASE", ChannelSetting::kRxDcsPhase, kDcsPhaseWords},
    {kTxToneTypeItem, "TX TONE TYPE", ChannelSetting::kTxToneType, kToneTypeWords},
    {kTxDcsPhaseItem, "TX DCS PHASE", ChannelSetting::kTxDcsPhase, kDcsPhaseWords},
    {kTxTimerItem, "TX TIMER ENABLE", ChannelSetting::kTxTimer, kOffOnWords},
    {kTxInhibitTimerItem, "TX INHIBIT TIMER ENABLE", ChannelSetting::kTxInhibitTimer, kOffOnWords},
    {kBusyLockoutItem, "BUSY LOCKOUT ENABLE", ChannelSetting::kBusyLockout, kOffOnWords},
    {kToneLockoutItem, "TONE LOCKOUT", ChannelSetting::kToneLockout, kToneLockoutWords},
    {kLowPowerItem, "LOW POWER", ChannelSetting::kLowPower, kOffOnWords},
    {kSquelchSelectItem, "SQUELCH SELECT", ChannelSetting::kSquelchSelect, kSquelchSelectWords},
    {kBurstToneItem, "BURST TONE ENABLE", ChannelSetting::kBurstTone, kOffOnWords},
    {kSelcallMenuItem, "SELCALL MENU NUMBER", ChannelSetting::kSelcallMenu, kSelcallMenuWords},
    {kEmergencyChannelItem, "EMERGENCY CHANNEL", ChannelSetting::kEmergencyChannel, kOffOnWords},
}};

// The catalogue's setting of a tone code row: the CTCSS tone or the DCS code
// of RX or TX (both stand at the same item of the page).
const Setting& channel_tone_code_setting(bool rx, std::uint8_t tone_type);

}  // namespace kv570
