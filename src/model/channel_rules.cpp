/*
 * Reads, checks and stores the settings and frequencies of one channel in the program's group, and
 * keeps the marks shared by the group in step with them. The check functions and rules only look
 * and return a verdict, while the apply functions change the data, so an edit runs check first,
 * then apply, then settle_after_channel_edit. Applying a setting tests nothing again, whereas
 * applying a frequency or raster repeats its placement or check and leaves the channel alone when
 * refused. Emergency and priority live twice, as marks in a channel and as a channel reference in
 * the group, and both sides have to change together. No function tests its channel index, so
 * callers must pass a valid one.
 */
#include "model/channel_rules.h"

#include <algorithm>

#include "data/defaults.h"
#include "data/messages.h"
#include "data/tone_tables.h"
#include "model/channel_frequency.h"
#include "model/scan_rules.h"
#include "model/side_key_rules.h"

namespace kv570 {

namespace {

// The one value of emergency_pager_select that makes a menu a PAGER menu; every other value counts
// as EMERGENCY.
constexpr std::uint8_t kPager = 1;
// While the program's burst tone frequency holds this value, turning the burst tone ON is refused.
constexpr int kBurstFrequencyNotSet = 0xFFFF;

// The tone type choice runs NO TONE, CTCSS, DCS.
constexpr std::uint8_t kToneTypeOfChoice[] = {kToneNone, kToneCtcss, kToneDcs};

// The reverse of kToneTypeOfChoice. A stored type that is neither CTCSS nor DCS reads as choice 0,
// so an odd byte in a record still gives a valid choice.
int tone_type_choice(std::uint8_t type) {
  if (type == kToneCtcss) return 1;
  if (type == kToneDcs) return 2;
  return 0;
}

// The stored count is capped at kChannelCount, so a record with too large a count cannot lead the
// group loops past the last channel.
std::size_t group_size(const ProgramData& data) {
  return std::min<std::size_t>(data.group.channel_count, kChannelCount);
}

// The group's number is cleared only if this channel carries the mark. Called for any other
// channel it does nothing, so the real emergency channel keeps its place.
void clear_emergency_channel(ProgramData& data, ChannelData& channel) {
  if (channel.emergency_channel == 1) {
    channel.emergency_channel = 0;
    data.group.emergency_channel_number = kNoChannel;
  }
}

// Before a menu is assigned: a group that mixes PAGER and EMERGENCY menus
// loses its emergency channel.
void drop_emergency_of_mixed_group(ProgramData& data) {
  // The mix is judged with the menus as they are now, which is why this has to run before the new
  // menu is stored: the new menu could itself create or end the mix.
  if (!pager_and_emergency_mixed(data)) return;
  for (std::size_t i = 0; i < group_size(data); ++i) {
    ChannelData& c = data.group.channels[i];
    if (c.selcall_enable != 0) c.emergency_channel = 0;
  }
  data.group.emergency_channel_number = kNoChannel;
}

void store_tone_type(ChannelData& c, bool rx, int choice) {
  std::uint8_t& type = rx ? c.rx_tone_type : c.tx_tone_type;
  std::uint8_t& code = rx ? c.rx_tone_code : c.tx_tone_code;
  std::uint8_t& phase = rx ? c.rx_dcs_phase : c.tx_dcs_phase;
  // The clamp keeps the table access in range: a choice of 5 is stored as DCS, -1 as NO TONE.
  const std::uint8_t chosen = kToneTypeOfChoice[std::clamp(choice, 0, 2)];
  // An index belongs to the table of its type, so a changed type starts again at 1. This must be
  // compared before the type is overwritten. From CTCSS index 12, choosing DCS gives index 1,
  // choosing NO TONE gives 1 and then 0 below, and choosing CTCSS again keeps 12.
  if (chosen != type) code = 1;
  type = chosen;
  if (type == kToneNone) code = 0;
  if (type != kToneDcs) phase = 0;
}

// TX OFF takes every setting that needs a transmitter with it.
void clear_transmit_settings(ChannelData& c) {
  // Low power and the emergency mark are not cleared here; switch_transmit_off does that itself,
  // since the emergency mark also involves the group's number.
  c.tx_tone_type = kToneNone;
  c.tx_tone_code = 0;
  c.tx_dcs_phase = 0;
  c.tx_timer_enable = 0;
  c.tx_inhibit_timer_enable = 0;
  c.busy_lockout_enable = 0;
  c.tone_lockout = 0;
  c.tone_lockout_type = 0;
  c.burst_tone_enable = 0;
}

Verdict placement_verdict(const FrequencyPlacement& placed) {
  return placed.message == 0 ? kAcceptedVerdict : refused_by(placed.message);
}

FrequencyPlacement placement(const ProgramData& data, const ChannelData& c, std::uint32_t units, bool rx) {
  // The frequency not being entered is passed as the other one: a new RX is placed against the
  // stored TX, a new TX against the stored RX.
  return place_frequency(units, rx ? c.tx_frequency : c.rx_frequency, c.frequency_grid, data.initial.frequency_range,
                         data.initial.step_code);
}

}  // namespace

bool channel_receives(const ChannelData& channel) { return channel.rx_frequency != kFrequencyNotSet; }
bool channel_transmits(const ChannelData& channel) { return channel.tx_frequency != kFrequencyNotSet; }

// The TX tone code and TX DCS phase are not listed. For the code, check_channel_setting has its
// own limit, as a channel without a TX tone type accepts only code 0.
bool needs_transmitter(ChannelSetting setting) {
  switch (setting) {
    case ChannelSetting::kTxToneType:
    case ChannelSetting::kTxTimer:
    case ChannelSetting::kTxInhibitTimer:
    case ChannelSetting::kBusyLockout:
    case ChannelSetting::kToneLockout:
    case ChannelSetting::kLowPower:
    case ChannelSetting::kBurstTone:
    case ChannelSetting::kEmergencyChannel:
      return true;
    default:
      return false;
  }
}

int channel_setting(const ProgramData& data, std::size_t index, ChannelSetting setting) {
  return channel_setting(data.group.channels[index], setting);
}

int channel_setting(const ChannelData& c, ChannelSetting setting) {
  switch (setting) {
    case ChannelSetting::kRxToneType:
      return tone_type_choice(c.rx_tone_type);
    case ChannelSetting::kRxToneCode:
      return c.rx_tone_code;
    case ChannelSetting::kRxDcsPhase:
      return c.rx_dcs_phase;
    case ChannelSetting::kTxToneType:
      return tone_type_choice(c.tx_tone_type);
    case ChannelSetting::kTxToneCode:
      return c.tx_tone_code;
    case ChannelSetting::kTxDcsPhase:
      return c.tx_dcs_phase;
    case ChannelSetting::kTxTimer:
      return c.tx_timer_enable;
    case ChannelSetting::kTxInhibitTimer:
      return c.tx_inhibit_timer_enable;
    case ChannelSetting::kBusyLockout:
      return c.busy_lockout_enable;
    case ChannelSetting::kToneLockout:
      // Two stored fields become one choice: lockout off is 0 whatever its type, lockout on with
      // type 0 is 1, and with any other type 2.
      return c.tone_lockout == 0 ? 0 : 1 + (c.tone_lockout_type != 0);
    case ChannelSetting::kLowPower:
      return c.low_power;
    case ChannelSetting::kSquelchSelect:
      return c.squelch_select;
    case ChannelSetting::kBurstTone:
      return c.burst_tone_enable;
    case ChannelSetting::kSelcallMenu:
      // Stored menu numbers start at 0 and choices at 1, because choice 0 means OFF. Number 2
      // reads as choice 3, and number 7 as 8, TWO TONE.
      return c.selcall_enable == 0 ? 0 : c.selcall_menu_number + 1;
    case ChannelSetting::kEmergencyChannel:
      return c.emergency_channel;
    case ChannelSetting::kScanMemory:
      return c.memory_channel;
    case ChannelSetting::kPriority:
      return priority_state(c);
  }
  // Reached only by a value that is no enumerator. Without a default label, compilers that check
  // switches over enums can report a new setting that has no case here.
  return 0;
}

namespace {

// Left / Right through `count` choices, round at both ends.
int cycle(int value, int count, bool right) {
  // A value outside the choices comes back into range on the first step. With 3 choices, Right
  // from 2 or from 7 gives 0, and Left from 0 or from 7 gives 2.
  const int last = count - 1;
  if (right) return value >= last || value < 0 ? 0 : value + 1;
  return value <= 0 || value > last ? last : value - 1;
}

// OFF / ON and the other two-way choices: Left is the first, Right the second.
int two_way(bool right) { return right ? 1 : 0; }

constexpr int kToneTypeChoices = 3;
constexpr int kToneLockoutChoices = 3;

}  // namespace

int step_channel_setting(const ProgramData& data, std::size_t index, ChannelSetting setting, int value, bool right) {
  const ChannelData& c = data.group.channels[index];
  const bool tx = channel_transmits(c);
  switch (setting) {
    case ChannelSetting::kRxToneType:
      return cycle(value, kToneTypeChoices, right);
    case ChannelSetting::kTxToneType:
      return tx ? cycle(value, kToneTypeChoices, right) : value;
    case ChannelSetting::kRxToneCode:
    case ChannelSetting::kTxToneCode: {
      // Codes go round from 1 to the last entry of the table for the type the channel holds now; 0
      // is not part of the round. Right from the last entry gives 1, Left from 1 gives the last.
      const int last = tone_entry_count(setting == ChannelSetting::kRxToneCode ? c.rx_tone_type : c.tx_tone_type);
      if (right) return value >= last || value < 1 ? 1 : value + 1;
      return value <= 1 || value > last ? last : value - 1;
    }
    case ChannelSetting::kTxTimer:
    case ChannelSetting::kTxInhibitTimer:
    case ChannelSetting::kBusyLockout:
    case ChannelSetting::kBurstTone:
      return tx ? two_way(right) : value;
    case ChannelSetting::kToneLockout:
      return tx ? cycle(value, kToneLockoutChoices, right) : 0;
    case ChannelSetting::kLowPower:
    case ChannelSetting::kEmergencyChannel:
      return tx ? two_way(right) : 0;
    case ChannelSetting::kSelcallMenu: {
      const int menus = data.selcall.selcall_menu_count;
      const bool two_tone = data.two_tone.two_tone_enable != 0;
      // With 3 menus and two tone enabled, Right runs 0, 1, 2, 3, 8, 0. Without two tone, 3 is
      // followed by 0. A held menu beyond the defined ones, such as 5, moves on to 8 or 0.
      if (right) {
        if (value < menus) return value + 1;
        return value != kSelcallChoiceTwoTone && two_tone ? kSelcallChoiceTwoTone : 0;
      }
      if (value == 0) return two_tone ? kSelcallChoiceTwoTone : menus;
      // The minimum bridges the gap between TWO TONE and the last defined menu: with 3 menus, Left
      // from 8 would give 7 and is brought down to 3.
      return std::min(value - 1, menus);
    }
    default:  // DCS phases, SQUELCH SELECT, and the scan page's choices
      return two_way(right);
  }
}

bool channel_choice_offered(const ProgramData& data, std::size_t index, ChannelSetting setting, int value) {
  // Every choice is met within as many steps as a list has choices (the tone tables are the longest).
  constexpr int kMostSteps = 256;
  // Both directions are walked because a two-way setting does not go round: Right ends at 1 and
  // stays there, so 0 is found only by going Left. The walk starts at the held value, which
  // therefore counts as offered even when no key would lead to it.
  for (const bool right : {true, false}) {
    int reached = channel_setting(data, index, setting);
    for (int step = 0; step < kMostSteps; ++step) {
      if (reached == value) return true;
      const int next = step_channel_setting(data, index, setting, reached, right);
      // A step that does not move has reached a fixed point, as with a two-way choice or a setting
      // blocked for want of a transmitter. Settings that go round end by a match or by the step
      // limit.
      if (next == reached) break;
      reached = next;
    }
    // Covers the value reached by the very last step, which the loop has not compared yet.
    if (reached == value) return true;
  }
  return false;
}

Verdict channel_setting_rule(const ProgramData& data, std::size_t index, ChannelSetting setting, int value) {
  const ChannelData& c = data.group.channels[index];
  switch (setting) {
    case ChannelSetting::kTxInhibitTimer:
      // Only switching ON depends on the TX timer; OFF is accepted in any state.
      if (value == 1 && c.tx_timer_enable == 0) return refused_by(msg::kTxTimerNotEnable);
      return kAcceptedVerdict;
    case ChannelSetting::kToneLockout:
      if (value != 0 && !has_rx_tone(c)) return refused_by(msg::kSetCtcssOrDcs);
      return kAcceptedVerdict;
    case ChannelSetting::kBurstTone:
      if (value == 1 && data.burst_tone.frequency == kBurstFrequencyNotSet) {
        return refused_by(msg::kSetBurstToneFrequency);
      }
      return kAcceptedVerdict;
    case ChannelSetting::kEmergencyChannel:
      return value == 1 ? emergency_refusal(data, index) : kAcceptedVerdict;
    case ChannelSetting::kPriority: {
      // change_priority alters the group while it decides, so it is run on a copy and only its
      // verdict is kept. apply_channel_setting later makes the same call on the real group.
      ChannelGroup trial = data.group;
      return change_priority(trial, index, static_cast<PriorityState>(value));
    }
    default:
      return kAcceptedVerdict;
  }
}

Verdict check_channel_setting(const ProgramData& data, std::size_t index, ChannelSetting setting, int value) {
  const ChannelData& c = data.group.channels[index];
  // Choice 0 passes without a transmitter, so such a setting can still be cleared on a
  // receive-only channel.
  if (value != 0 && needs_transmitter(setting) && !channel_transmits(c)) return {Refusal::kNeedsTx, 0};
  switch (setting) {
    case ChannelSetting::kRxToneCode:
    case ChannelSetting::kTxToneCode: {
      const std::uint8_t type = setting == ChannelSetting::kRxToneCode ? c.rx_tone_type : c.tx_tone_type;
      // A channel without a tone type has a last index of 0, which leaves 0 as the only accepted
      // code; with a type the range is 1 to last. As the stored type decides, a new type has to be
      // applied before its code is checked.
      const int last = type == kToneCtcss || type == kToneDcs ? tone_entry_count(type) : 0;
      if (value < (last == 0 ? 0 : 1) || value > last) return {Refusal::kNotOffered, 0};
      break;
    }
    case ChannelSetting::kSelcallMenu:
      if (!channel_choice_offered(data, index, setting, value)) return {Refusal::kNotOffered, 0};
      break;
    case ChannelSetting::kScanMemory:
    case ChannelSetting::kPriority:
      if (value != 0 && data.scan.scan_type == SCAN_DISABLE) return {Refusal::kScanDisabled, 0};
      break;
    default:
      break;
  }
  return channel_setting_rule(data, index, setting, value);
}

bool selcall_menu_drops_emergency(const ProgramData& data, int value) {
  // Answers for the group as it stands, so ask before the menu is applied. It does not look at
  // whether the group has an emergency channel at all.
  return value != 0 && pager_and_emergency_mixed(data);
}

void apply_channel_setting(ProgramData& data, std::size_t index, ChannelSetting setting, int value) {
  ChannelData& c = data.group.channels[index];
  // The value is narrowed to a byte with no range test; it must be one that was accepted
  // beforehand.
  const auto flag = static_cast<std::uint8_t>(value);
  switch (setting) {
    case ChannelSetting::kRxToneType:
      store_tone_type(c, true, value);
      break;
    case ChannelSetting::kRxToneCode:
      c.rx_tone_code = flag;
      break;
    case ChannelSetting::kRxDcsPhase:
      c.rx_dcs_phase = flag;
      break;
    case ChannelSetting::kTxToneType:
      store_tone_type(c, false, value);
      break;
    case ChannelSetting::kTxToneCode:
      c.tx_tone_code = flag;
      break;
    case ChannelSetting::kTxDcsPhase:
      c.tx_dcs_phase = flag;
      break;
    case ChannelSetting::kTxTimer:
      c.tx_timer_enable = flag;
      // The inhibit timer runs only with the TX timer.
      if (value == 0) c.tx_inhibit_timer_enable = 0;
      break;
    case ChannelSetting::kTxInhibitTimer:
      c.tx_inhibit_timer_enable = flag;
      break;
    case ChannelSetting::kBusyLockout:
      c.busy_lockout_enable = flag;
      break;
    case ChannelSetting::kToneLockout:
      // OFF keeps the type the choice had.
      c.tone_lockout = value == 0 ? 0 : 1;
      // The choice less one is the type: 1 stores 0 and 2 stores 1, the reverse of the reading in
      // channel_setting.
      if (value != 0) c.tone_lockout_type = static_cast<std::uint8_t>(value - 1);
      break;
    case ChannelSetting::kLowPower:
      c.low_power = flag;
      break;
    case ChannelSetting::kSquelchSelect:
      c.squelch_select = static_cast<std::uint16_t>(value);
      break;
    case ChannelSetting::kBurstTone:
      c.burst_tone_enable = static_cast<std::uint16_t>(value);
      break;
    case ChannelSetting::kSelcallMenu:
      if (value == 0) {
        c.selcall_enable = 0;
        c.selcall_menu_number = 0;
        // An emergency channel needs a selcall menu, as emergency_refusal demands, so the mark
        // goes with the menu.
        clear_emergency_channel(data, c);
        break;
      }
      drop_emergency_of_mixed_group(data);
      c.selcall_enable = 1;
      c.selcall_menu_number = static_cast<std::uint8_t>(value - 1);
      // Tested after the new menu number is stored, because selcall_menu_of looks up the menu the
      // channel names now. A menu that could not pass emergency_refusal takes the mark away.
      if (value == kSelcallChoiceTwoTone || !has_emergency_code(selcall_menu_of(data, c))) {
        clear_emergency_channel(data, c);
      }
      break;
    case ChannelSetting::kEmergencyChannel:
      if (value == 1) {
        c.emergency_channel = 1;
        // The group's emergency number counts from 1, so index 0 is stored as 1. The group's
        // priority channels, in contrast, are used directly as indexes.
        data.group.emergency_channel_number = static_cast<std::uint8_t>(index + 1);
      } else {
        clear_emergency_channel(data, c);
      }
      break;
    case ChannelSetting::kScanMemory:
      c.memory_channel = flag;
      break;
    case ChannelSetting::kPriority:
      // The verdict is not passed on here; a refusal is visible only by asking
      // channel_setting_rule first.
      change_priority(data.group, index, static_cast<PriorityState>(value));
      break;
  }
}

Verdict check_rx_frequency(const ProgramData& data, std::size_t index, std::uint32_t units) {
  return placement_verdict(placement(data, data.group.channels[index], units, true));
}

void apply_rx_frequency(ProgramData& data, std::size_t index, std::uint32_t units) {
  ChannelData& c = data.group.channels[index];
  const FrequencyPlacement placed = placement(data, c, units, true);
  if (placed.message != 0) return;
  // A newly used channel joins the scan memory list.
  if (!channel_receives(c)) c.memory_channel = 1;
  // Must follow the scan memory test above, since storing a count makes the channel a receiving
  // one. Both counts and the raster are written together because a count has a meaning only on its
  // raster: 4 steps of 6.25 kHz are 5 steps of 5 kHz.
  c.rx_frequency = placed.count;
  c.tx_frequency = placed.other_count;
  c.frequency_grid = placed.grid;
}

Verdict check_tx_frequency(const ProgramData& data, std::size_t index, std::uint32_t units) {
  const ChannelData& c = data.group.channels[index];
  // A transmit frequency is taken only on a channel that receives. apply_tx_frequency does not
  // repeat this test, so it relies on this check having been made.
  if (!channel_receives(c)) return {Refusal::kNeedsRx, 0};
  return placement_verdict(placement(data, c, units, false));
}

void apply_tx_frequency(ProgramData& data, std::size_t index, std::uint32_t units) {
  ChannelData& c = data.group.channels[index];
  const FrequencyPlacement placed = placement(data, c, units, false);
  if (placed.message != 0) return;
  c.tx_frequency = placed.count;
  c.rx_frequency = placed.other_count;
  c.frequency_grid = placed.grid;
}

namespace {

// A count on the other raster: 6.25 kHz steps are 5 / 4 of 5 kHz steps. False
// when the frequency is not on the other raster.
bool count_on_grid(std::uint32_t& count, std::uint16_t from, std::uint16_t to) {
  // A count that is not set passes unchanged, so a channel with only one frequency can still
  // change raster.
  if (from == to || !is_frequency_set(count)) return true;
  if (to == kGrid5kHz) {
    // 8 steps of 6.25 kHz are 50 kHz, giving 8 / 4 * 5 = 10 steps of 5 kHz. A count of 6 is 37.5
    // kHz, which no whole number of 5 kHz steps reaches.
    if (count % 4 != 0) return false;
    count = count / 4 * 5;
  } else {
    // The other way, 10 becomes 10 / 5 * 4 = 8, while 12 steps, 60 kHz, do not fit. After the
    // remainder test the division is exact, so nothing is rounded.
    if (count % 5 != 0) return false;
    count = count / 5 * 4;
  }
  return true;
}

}  // namespace

Verdict check_frequency_grid(const ProgramData& data, std::size_t index, std::uint16_t grid) {
  const ChannelData& c = data.group.channels[index];
  if (!channel_receives(c)) return {Refusal::kNeedsRx, 0};
  if (grid != kGrid5kHz && grid != kGrid6250Hz) return {Refusal::kNotOffered, 0};
  // The conversion overwrites its argument, so the check works on copies and the channel stays as
  // it is.
  std::uint32_t rx = c.rx_frequency;
  std::uint32_t tx = c.tx_frequency;
  if (!count_on_grid(rx, c.frequency_grid, grid) || !count_on_grid(tx, c.frequency_grid, grid)) {
    return refused_by(msg::kStepError);
  }
  return kAcceptedVerdict;
}

bool move_to_grid(ChannelData& channel, std::uint16_t grid) {
  if (grid != kGrid5kHz && grid != kGrid6250Hz) return false;
  std::uint32_t rx = channel.rx_frequency;
  std::uint32_t tx = channel.tx_frequency;
  // Both counts are converted in copies first. If RX fits and TX does not, the channel is still
  // whole, with neither count on a raster that frequency_grid does not name.
  if (!count_on_grid(rx, channel.frequency_grid, grid) || !count_on_grid(tx, channel.frequency_grid, grid)) return false;
  channel.rx_frequency = rx;
  channel.tx_frequency = tx;
  channel.frequency_grid = grid;
  return true;
}

bool store_frequency_as_held(ProgramData& data, std::size_t index, bool rx, std::uint32_t units) {
  ChannelData& c = data.group.channels[index];
  const std::uint32_t base = band_limits(data.initial.frequency_range).base;
  // The offset from the base is unsigned; a frequency below the base would wrap round to a huge
  // count.
  if (units < base) return false;
  // The channel's own raster is tried first, and flipping the lowest bit gives the other one, 0 to
  // 1 or 1 to 0.
  for (const std::uint16_t grid : {c.frequency_grid, static_cast<std::uint16_t>(c.frequency_grid ^ 1u)}) {
    const std::uint32_t raster = raster_of(grid);
    // The offset must be a whole number of steps, and the count must stay below the marker for a
    // frequency that is not set. An offset of 625 leaves 125 on the 5 kHz raster and is skipped
    // there, then becomes count 1 on the 6.25 kHz raster.
    if ((units - base) % raster != 0 || (units - base) / raster >= kFrequencyNotSet) continue;
    // The attempt is made on a copy that replaces the channel only once everything fits, so a
    // failed raster leaves no trace.
    ChannelData moved = c;
    if (!move_to_grid(moved, grid)) continue;
    // A newly used channel joins the scan memory list, as on the page.
    if (rx && !channel_receives(c)) moved.memory_channel = 1;
    (rx ? moved.rx_frequency : moved.tx_frequency) = (units - base) / raster;
    c = moved;
    return true;
  }
  return false;
}

void apply_frequency_grid(ProgramData& data, std::size_t index, std::uint16_t grid) {
  ChannelData& c = data.group.channels[index];
  if (!check_frequency_grid(data, index, grid).accepted()) return;
  // The results can be ignored because the check above has proved that both counts convert. The
  // raster is stored last, as both calls still need the old one to convert from.
  count_on_grid(c.rx_frequency, c.frequency_grid, grid);
  count_on_grid(c.tx_frequency, c.frequency_grid, grid);
  c.frequency_grid = grid;
}

void copy_rx_to_tx(ProgramData& data, std::size_t index) {
  ChannelData& c = data.group.channels[index];
  // Both counts share the channel's raster, so no conversion is needed. An RX that is not set
  // makes TX not set too, but unlike switch_transmit_off this leaves the transmit settings in
  // place.
  c.tx_frequency = c.rx_frequency;
}

void switch_transmit_off(ProgramData& data, std::size_t index) {
  ChannelData& c = data.group.channels[index];
  c.tx_frequency = kFrequencyNotSet;
  c.low_power = 0;
  // Goes through the helper so that the group's emergency number is released along with the
  // channel's mark.
  clear_emergency_channel(data, c);
  clear_transmit_settings(c);
}

void create_channel_group(ProgramData& data) {
  data.group_count = 1;
  data.group.channel_count = kChannelCount;
  data.channel_count = kChannelCount;
}

bool can_add_channel(const ProgramData& data) {
  return data.channels_full == 0 && data.group.channel_count < kChannelCount;
}

void add_channel(ProgramData& data) {
  // Only the group's size is tested here; whether channels_full forbids another channel is for
  // can_add_channel to say first.
  if (data.group.channel_count >= kChannelCount) return;
  // The count before the increase is the index of the new channel: with 3 channels, record 3 gets
  // the defaults and the count becomes 4.
  make_channel_defaults(data.group.channels[data.group.channel_count], data.initial.frequency_range);
  ++data.group.channel_count;
  ++data.channel_count;
}

void delete_channel(ProgramData& data, std::size_t index) {
  ChannelGroup& group = data.group;
  ChannelData& c = group.channels[index];
  // Either sign is enough, the channel's mark or the group's number, so a record in which only one
  // is present is cleared as well. Index 4 corresponds to number 5.
  if (c.emergency_channel == 1 || group.emergency_channel_number == index + 1) {
    group.emergency_channel_number = kNoChannel;
  }
  if (c.priority_1 != 0) group.priority_1_channel = kNoChannel;
  if (c.priority_2 != 0) group.priority_2_channel = kNoChannel;
  // A PRI2 channel without a PRI1 channel takes its place.
  if (group.priority_1_channel == kNoChannel && group.priority_2_channel < kChannelCount) {
    // The bound on the PRI2 reference keeps this access inside the channels. If the deleted
    // channel was itself PRI2, the reference is already gone and nothing is promoted.
    ChannelData& promoted = group.channels[group.priority_2_channel];
    promoted.priority_1 = 1;
    promoted.priority_2 = 0;
    group.priority_1_channel = group.priority_2_channel;
    group.priority_2_channel = kNoChannel;
  }
  // Comes last because the marks read above are overwritten with the defaults. The channel counts
  // stay as they are, so the channels behind keep their numbers.
  make_channel_defaults(c, data.initial.frequency_range);
}

namespace {

// One index on either side is enough: a channel with only a TX tone keeps its RX type as stored.
bool holds_tone_index(const ChannelData& c) { return c.rx_tone_code != 0 || c.tx_tone_code != 0; }

}  // namespace

void tidy_tone_types(ProgramData& data, std::size_t index) {
  ChannelData& c = data.group.channels[index];
  if (!holds_tone_index(c)) {
    c.rx_tone_type = kToneNone;
    c.tx_tone_type = kToneNone;
  }
}

std::uint8_t shown_tone_type(const ChannelData& channel, bool rx) {
  // Gives the result tidy_tone_types would leave without writing to the channel, so it also works
  // on constant data.
  if (!holds_tone_index(channel)) return kToneNone;
  return rx ? channel.rx_tone_type : channel.tx_tone_type;
}

int shown_channel_setting(const ChannelData& channel, ChannelSetting setting) {
  if (setting == ChannelSetting::kRxToneType) return tone_type_choice(shown_tone_type(channel, true));
  if (setting == ChannelSetting::kTxToneType) return tone_type_choice(shown_tone_type(channel, false));
  return channel_setting(channel, setting);
}

void settle_after_channel_edit(ProgramData& data, std::size_t index) {
  // The first two calls take the whole program, because side keys can depend on any channel; only
  // the tone lockout is settled for this channel alone.
  drop_scan_keys_without_members(data);
  drop_emergency_keys_without_emergency_channel(data);
  drop_tone_lockout_without_rx_tone(data, index);
}

void drop_tone_lockout_without_rx_tone(ProgramData& data, std::size_t index) {
  ChannelData& c = data.group.channels[index];
  if (!has_rx_tone(c)) {
    c.tone_lockout = 0;
    // The type is cleared too, unlike a lockout switched OFF through apply_channel_setting, which
    // keeps it for the next time.
    c.tone_lockout_type = 0;
  }
}

bool has_emergency_code(const SelcallMenu& menu) { return menu.emergency_code[0] != '\0'; }

const SelcallMenu& selcall_menu_of(const ProgramData& data, const ChannelData& channel) {
  // A menu number beyond the two-tone record is read as that record, so an odd byte cannot reach
  // past it. The result refers into the program data and lives only as long as that does.
  return data.selcall_menus[std::min<std::size_t>(channel.selcall_menu_number, kTwoToneMenu)];
}

bool pager_and_emergency_mixed(const ProgramData& data) {
  bool pager = false;
  bool emergency = false;
  for (std::size_t i = 0; i < group_size(data); ++i) {
    const ChannelData& c = data.group.channels[i];
    // A menu number left in a channel whose selcall is off must not count towards the mix.
    if (c.selcall_enable == 0) continue;
    (selcall_menu_of(data, c).emergency_pager_select == kPager ? pager : emergency) = true;
  }
  return pager && emergency;
}

Verdict emergency_refusal(const ProgramData& data, std::size_t index) {
  const ChannelData& c = data.group.channels[index];
  // The order decides which message appears when several reasons hold: the channel's own menu and
  // code come first, then the rest of the group.
  if (c.selcall_enable == 0) return refused_by(msg::kNonSetSelcallNumber);
  if (c.selcall_menu_number == kTwoToneMenu) return refused_by(msg::kEmergencyNotOnTwoTone);
  if (!has_emergency_code(selcall_menu_of(data, c))) return refused_by(msg::kNonSetEmergencyCode);
  const std::uint8_t number = data.group.emergency_channel_number;
  // The channel that already is the emergency channel is let through, so setting it again is no
  // conflict.
  if (number != kNoChannel && number != index + 1) return refused_by(msg::kEmergencyChannelIsSet);
  if (pager_and_emergency_mixed(data)) return refused_by(msg::kPagerAndEmergency);
  return kAcceptedVerdict;
}

// Both parts are needed: a type with index 0 or an index without a type is no tone.
bool has_rx_tone(const ChannelData& channel) { return channel.rx_tone_code != 0 && channel.rx_tone_type != kToneNone; }

}  // namespace kv570
