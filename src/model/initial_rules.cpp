#include "model/initial_rules.h"

#include "data/defaults.h"

namespace kv570 {

namespace {
constexpr unsigned long kSerialNumbers = 1000000UL;
constexpr std::size_t kSerialNumberPairs = 3;
}  // namespace

TxBDelayEffect apply_tx_b_delay(ProgramData& data, std::uint8_t delay) {
  std::uint8_t lowest_scan_speed = 0;
  if (delay >= 10) {
    lowest_scan_speed = 10;
  } else if (delay >= 8) {
    lowest_scan_speed = 5;
  } else if (delay >= 6) {
    lowest_scan_speed = 4;
  } else if (delay >= 4) {
    lowest_scan_speed = 3;
  }
  CommonData& common = data.common;
  const bool scan_speed_raised = common.scan_speed < lowest_scan_speed;
  if (scan_speed_raised) common.scan_speed = lowest_scan_speed;
  const bool off_time_raised = common.battery_save_enable == 1 && common.off_time == 0 && delay >= 10;
  if (off_time_raised) common.off_time = 1;
  data.initial.tx_b_delay = delay;
  if (scan_speed_raised && off_time_raised) return TxBDelayEffect::kBothRaised;
  if (scan_speed_raised) return TxBDelayEffect::kScanSpeedRaised;
  if (off_time_raised) return TxBDelayEffect::kOffTimeRaised;
  return TxBDelayEffect::kNothingRaised;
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
  unsigned long divisor = kSerialNumbers / 100;
  for (std::size_t pair = 0; pair < kSerialNumberPairs; ++pair) {
    initial.serial_number[pair] = to_bcd(static_cast<int>(serial / divisor % 100));
    divisor /= 100;
  }
}

}  // namespace kv570
