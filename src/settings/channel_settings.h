#pragma once

#include <array>
#include <stdexcept>
#include <string_view>

#include "model/channel_rules.h"
#include "settings/value_grammar.h"

// The settings of a channel chosen by word, declared once for the settings
// sheet and the channel table: the label as the channel page shows it (the
// table's heading too), the rule's setting and its words by stored choice.
namespace kv570 {

inline constexpr std::array<std::string_view, 2> kOffOnWords = {"OFF", "ON"};
inline constexpr std::array<std::string_view, 3> kToneTypeWords = {"NO TONE", "CTCSS", "DCS"};
inline constexpr std::array<std::string_view, 2> kDcsPhaseWords = {"NORMAL", "INVERT"};
inline constexpr std::array<std::string_view, 3> kToneLockoutWords = {"OFF", "INCORRECT", "CORRECT"};
inline constexpr std::array<std::string_view, 2> kSquelchSelectWords = {"EXTERNAL", "INTERNAL"};
inline constexpr std::array<std::string_view, 9> kSelcallMenuWords = {"OFF", "1", "2", "3", "4",
                                                                      "5",   "6", "7", "TWO TONE"};
inline constexpr std::array<std::string_view, 3> kPriorityWords = {"OFF", "PRI1", "PRI2"};

struct ChannelChoiceSetting {
  std::string_view label;
  ChannelSetting setting;
  ChoiceWords words;
};

// In the channel page's order.
inline constexpr std::array<ChannelChoiceSetting, 13> kChannelChoiceSettings = {{
    {"RX TONE TYPE", ChannelSetting::kRxToneType, kToneTypeWords},
    {"RX DCS PHASE", ChannelSetting::kRxDcsPhase, kDcsPhaseWords},
    {"TX TONE TYPE", ChannelSetting::kTxToneType, kToneTypeWords},
    {"TX DCS PHASE", ChannelSetting::kTxDcsPhase, kDcsPhaseWords},
    {"TX TIMER ENABLE", ChannelSetting::kTxTimer, kOffOnWords},
    {"TX INHIBIT TIMER ENABLE", ChannelSetting::kTxInhibitTimer, kOffOnWords},
    {"BUSY LOCKOUT ENABLE", ChannelSetting::kBusyLockout, kOffOnWords},
    {"TONE LOCKOUT", ChannelSetting::kToneLockout, kToneLockoutWords},
    {"LOW POWER", ChannelSetting::kLowPower, kOffOnWords},
    {"SQUELCH SELECT", ChannelSetting::kSquelchSelect, kSquelchSelectWords},
    {"BURST TONE ENABLE", ChannelSetting::kBurstTone, kOffOnWords},
    {"SELCALL MENU NUMBER", ChannelSetting::kSelcallMenu, kSelcallMenuWords},
    {"EMERGENCY CHANNEL", ChannelSetting::kEmergencyChannel, kOffOnWords},
}};

constexpr const ChannelChoiceSetting& channel_choice_setting(ChannelSetting setting) {
  for (const ChannelChoiceSetting& choice : kChannelChoiceSettings) {
    if (choice.setting == setting) return choice;
  }
  throw std::invalid_argument("not a channel setting chosen by word");
}

}  // namespace kv570
