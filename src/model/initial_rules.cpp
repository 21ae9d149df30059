/*
 * Applies initial setup values together with the settings that depend on them. A longer TX + B
 * delay can push up scan speed and battery save OFF TIME; tx_b_delay_effect and apply_tx_b_delay
 * share the same two helpers, so the forecast and the change agree. A new frequency range rebuilds
 * the channel group, and a serial number is split into BCD pairs.
 */
#include "model/initial_rules.h"

#include <algorithm>

#include "data/defaults.h"

namespace kv570 {

namespace {
constexpr unsigned long kSerialNumbers = 1000000UL;
constexpr std::size_t kSerialNumberPairs = 3;
}  // namespace

namespace {

// The lowest scan speed (in tens of msec) that stays longer than the delay.
std::uint8_t lowest_scan_speed(std::uint8_t delay) {
  // Delays count 5 msec and speeds 10 msec: a delay of 8 or 9 is 40 or 45 msec, so speed 5 (50
  // msec) is the first above both.
  if (delay >= 10) return 10;
  if (delay >= 8) return 5;
  if (delay >= 6) return 4;
  if (delay >= 4) return 3;
  return 0;
}

bool raises_off_time(const CommonData& common, std::uint8_t delay) {
  return common.battery_save_enable == 1 && common.off_time == 0 && delay >= 10;
}

}  // namespace

TxBDelayEffect tx_b_delay_effect(const ProgramData& data, std::uint8_t delay) {
  const bool scan_speed_raised = data.common.scan_speed < lowest_scan_speed(delay);
  const bool off_time_raised = raises_off_time(data.common, delay);
  if (scan_speed_raised && off_time_raised) return TxBDelayEffect::kBothRaised;
  if (scan_speed_raised) return TxBDelayEffect::kScanSpeedRaised;
  if (off_time_raised) return TxBDelayEffect::kOffTimeRaised;
  return TxBDelayEffect::kNothingRaised;
}

TxBDelayEffect apply_tx_b_delay(ProgramData& data, std::uint8_t delay) {
  // Taken before anything is raised, since afterwards the comparison would find nothing left to
  // raise.
  const TxBDelayEffect effect = tx_b_delay_effect(data, delay);
  CommonData& common = data.common;
  common.scan_speed = std::max(common.scan_speed, lowest_scan_speed(delay));
  if (raises_off_time(common, delay)) common.off_time = 1;
  data.initial.tx_b_delay = delay;
  return effect;
}

void apply_frequency_range(ProgramData& data, std::uint16_t range) {
  InitialData& initial = data.initial;
  initial.frequency_range = range;
  make_channel_group_defaults(data.group, range);
  data.group_count = 1;
  data.channel_count = kChannelCount;
  set_band_values(initial, range);
  initial.rx_dcs_phase = range == RANGE_VHF ? 0 : 1;
}

void apply_serial_number(InitialData& initial, unsigned long serial) {
  serial %= kSerialNumbers;
  // Starts at 10000 and shrinks by 100 each time: 123456 gives 12, 34 and 56, while 1234567 is
  // first cut to 234567.
  unsigned long divisor = kSerialNumbers / 100;
  for (std::size_t pair = 0; pair < kSerialNumberPairs; ++pair) {
    initial.serial_number[pair] = to_bcd(static_cast<int>(serial / divisor % 100));
    divisor /= 100;
  }
}

}  // namespace kv570
