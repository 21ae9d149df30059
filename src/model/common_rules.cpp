#include "model/common_rules.h"

#include "data/messages.h"

namespace kv570 {

namespace {
constexpr int kTxBDelayStepMsec = 5;
constexpr int kScanSpeedStepMsec = 10;
constexpr int kLongestTxBDelayForShortestOffTime = 10;
// Working battery save times: OFF TIME 200 msec, ON TIME 800 msec, RESUME TIME 6 sec.
constexpr std::uint8_t kFirstOffTime = 3;
constexpr std::uint8_t kFirstOnTime = 16;
constexpr std::uint8_t kFirstResumeTime = 6;
}  // namespace

Verdict check_scan_speed(const ProgramData& data, int speed) {
  if (speed * kScanSpeedStepMsec > data.initial.tx_b_delay * kTxBDelayStepMsec) return kAcceptedVerdict;
  return refused_by(msg::kGreaterThanTxBDelay);
}

Verdict check_off_time(const ProgramData& data, int off_time) {
  if (off_time == 0 && data.initial.tx_b_delay >= kLongestTxBDelayForShortestOffTime) {
    return refused_by(msg::kGreaterThanTxBDelayOffTime);
  }
  return kAcceptedVerdict;
}

void apply_battery_save(ProgramData& data, std::uint8_t enable) {
  CommonData& c = data.common;
  // The image keeps battery save on exactly while ON TIME is not 0: an ON
  // TIME of 0 means it has not been on since the program was made or loaded.
  // Otherwise the values it had come back.
  if (enable != 0 && c.battery_save_enable == 0 && c.on_time == 0) {
    c.off_time = kFirstOffTime;
    c.on_time = kFirstOnTime;
    c.resume_time = kFirstResumeTime;
  }
  c.battery_save_enable = enable;
}

void apply_voice_scrambler(ProgramData& data, std::uint16_t on) {
  data.common.voice_scrambler = on;
  if (on == 0) data.side_keys.scrambler_key = 0;
}

}  // namespace kv570
