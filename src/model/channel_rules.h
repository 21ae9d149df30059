#pragma once

#include <cstddef>
#include <cstdint>

#include "data/program_data.h"
#include "model/verdict.h"

namespace kv570 {

// The rules of a channel's settings: what each may hold and what else it
// changes. The channel page, the frequency entry and the channel import all
// go through these, so every way into a program keeps the same rules.

// The channel settings edited by choices, each held as the page's choice:
// tone types 0 NO TONE, 1 CTCSS, 2 DCS; tone codes the 1-based table index
// (0 without a tone); DCS phases 0 NORMAL, 1 INVERT; switches 0 OFF, 1 ON;
// tone lockout 0 OFF, 1 INCORRECT, 2 CORRECT; squelch 0 EXTERNAL, 1 INTERNAL;
// selcall menu 0 OFF, 1..7 a menu, 8 TWO TONE; priority 0 OFF, 1 PRI1, 2 PRI2.
enum class ChannelSetting : std::uint8_t {
  kRxToneType,
  kRxToneCode,
  kRxDcsPhase,
  kTxToneType,
  kTxToneCode,
  kTxDcsPhase,
  kTxTimer,
  kTxInhibitTimer,
  kBusyLockout,
  kToneLockout,
  kLowPower,
  kSquelchSelect,
  kBurstTone,
  kSelcallMenu,
  kEmergencyChannel,
  kScanMemory,
  kPriority,
};

inline constexpr int kSelcallChoiceTwoTone = 8;

bool channel_receives(const ChannelData& channel);
bool channel_transmits(const ChannelData& channel);

// Whether the setting's choices other than the first need a transmitter.
bool needs_transmitter(ChannelSetting setting);

int channel_setting(const ChannelData& channel, ChannelSetting setting);

// Left / Right on a setting of the channel page: the choice the page steps to
// from `value`. A setting that needs a transmitter does not move while the
// channel has none (LOW POWER, EMERGENCY CHANNEL and TONE LOCKOUT fall back to
// OFF); SELCALL MENU NUMBER offers the defined menus, and TWO TONE while
// two tone is enabled.
int step_channel_setting(const ProgramData& data, std::size_t index, ChannelSetting setting, int value, bool right);
// Whether the page reaches `value` with Left and Right from what the channel holds.
bool channel_choice_offered(const ProgramData& data, std::size_t index, ChannelSetting setting, int value);
int channel_setting(const ProgramData& data, std::size_t index, ChannelSetting setting);
// The rule of the setting itself, as Enter on the page applies it: it refuses
// only with a message. A value the channel holds that the page's keys would
// not reach (a radio or another program can store one) passes it.
Verdict channel_setting_rule(const ProgramData& data, std::size_t index, ChannelSetting setting, int value);
// Whether a value may be set from outside the page: one the page offers on
// this channel, and that its rule accepts.
Verdict check_channel_setting(const ProgramData& data, std::size_t index, ChannelSetting setting, int value);
// Stores an accepted value with every change it brings about.
void apply_channel_setting(ProgramData& data, std::size_t index, ChannelSetting setting, int value);

// Assigning a menu to a channel of a group that mixes PAGER and EMERGENCY
// menus takes the group's emergency channel away (with a warning).
bool selcall_menu_drops_emergency(const ProgramData& data, int value);

// Frequencies in units of 10 Hz. A new frequency is placed on the rasters the
// channel's other frequency allows; the first RX frequency of an unused channel
// puts it into scan memory.
Verdict check_rx_frequency(const ProgramData& data, std::size_t index, std::uint32_t units);
void apply_rx_frequency(ProgramData& data, std::size_t index, std::uint32_t units);
Verdict check_tx_frequency(const ProgramData& data, std::size_t index, std::uint32_t units);
void apply_tx_frequency(ProgramData& data, std::size_t index, std::uint32_t units);
// The raster of both frequencies (kGrid5kHz or kGrid6250Hz), as an entry that
// moves both to a common raster leaves it: only where both frequencies can be
// written on it.
Verdict check_frequency_grid(const ProgramData& data, std::size_t index, std::uint16_t grid);
void apply_frequency_grid(ProgramData& data, std::size_t index, std::uint16_t grid);
// The same for a channel as a radio may hold it, used or not: both counts
// rewritten on the raster, or false (nothing changed) where one does not fit it.
bool move_to_grid(ChannelData& channel, std::uint16_t grid);
// A frequency a radio may hold that the page's entry would not take (outside
// the band, off the step multiplier): stored as a count on the channel's
// raster, or on the other one where both frequencies fit it; false when no
// count holds it.
bool store_frequency_as_held(ProgramData& data, std::size_t index, bool rx, std::uint32_t units);
// RX = TX on the channel's raster.
void copy_rx_to_tx(ProgramData& data, std::size_t index);
// TX OFF: every setting that needs a transmitter goes with it.
void switch_transmit_off(ProgramData& data, std::size_t index);

// A channel group for a program without one: 16 channels, the records as they are.
void create_channel_group(ProgramData& data);
// Whether a channel can be added at the end of the group, and adding it (an unused channel).
bool can_add_channel(const ProgramData& data);
void add_channel(ProgramData& data);
// DELETE: the channel becomes unused; the emergency and priority marks it
// held go, a PRI2 channel left alone becomes PRI1.
void delete_channel(ProgramData& data, std::size_t index);

// A channel without either tone index has no tone types either: done where a
// channel is shown and before its tone types are edited.
void tidy_tone_types(ProgramData& data, std::size_t index);
// The tone type of RX or TX as the channel is shown, tidied so, and any
// setting's choice as shown.
std::uint8_t shown_tone_type(const ChannelData& channel, bool rx);
int shown_channel_setting(const ChannelData& channel, ChannelSetting setting);

// After any edit of a channel: side keys whose function lost its basis go
// OFF, and tone lockout goes without a receive tone.
void settle_after_channel_edit(ProgramData& data, std::size_t index);
void drop_tone_lockout_without_rx_tone(ProgramData& data, std::size_t index);

// The selcall menu record a channel names (the two-tone record for TWO TONE).
const SelcallMenu& selcall_menu_of(const ProgramData& data, const ChannelData& channel);

bool has_emergency_code(const SelcallMenu& menu);

// Whether the channels of the group that have a selcall menu use both
// EMERGENCY and PAGER menus.
bool pager_and_emergency_mixed(const ProgramData& data);

// Whether channel `index` may become the emergency channel, or the message that refuses it.
Verdict emergency_refusal(const ProgramData& data, std::size_t index);

// Whether the channel has a receive tone (tone lockout needs one).
bool has_rx_tone(const ChannelData& channel);

}  // namespace kv570
