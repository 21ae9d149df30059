#pragma once

#include "platform/posix/serial_driver.h"

namespace kv570::testing {

// A serial driver's low-latency flag where a pseudo-terminal has none:
// `has_setting` false is a driver without it, `refuses` one that will not change it.
struct FakeSerialDriver : SerialDriver {
  bool low_latency(int, bool& on) override {
    on = flag;
    return has_setting;
  }
  bool set_low_latency(int, bool on) override {
    ++changes;
    if (!has_setting || refuses) return false;
    flag = on;
    return true;
  }

  bool has_setting = true;
  bool refuses = false;
  bool flag = false;
  int changes = 0;
};

}  // namespace kv570::testing
