#pragma once

#include <cstdint>

namespace kv570 {

// Microseconds of a monotonic clock.
using Micros = std::int64_t;
inline constexpr Micros kSecond = 1000000;

// The PC time-of-day counter runs at 18.2065 ticks per second.
inline constexpr double kTicksPerSecond = 18.2065;

// The tick count at a moment, and the first moment at which the count reaches `tick`.
std::uint32_t tick_at(Micros moment);
Micros moment_of_tick(std::uint32_t tick);

// Time as the radio link sees it: ticks for reply time-outs, delays in milliseconds.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual Micros now() = 0;
  // Returns at `moment` or later; at once when it has passed.
  virtual void sleep_until(Micros moment) = 0;

  std::uint32_t tick_count() { return tick_at(now()); }
  void delay_ms(int milliseconds) { sleep_until(now() + Micros{milliseconds} * 1000); }
};

// The machine's monotonic clock, counted from the clock's construction.
class SteadyClock : public Clock {
 public:
  SteadyClock();
  Micros now() override;
  void sleep_until(Micros moment) override;

 private:
  std::int64_t origin_ns_;
};

// Time that passes only when the code waits, so tests run pauses and time-outs at once.
class VirtualClock : public Clock {
 public:
  Micros now() override { return now_; }
  void sleep_until(Micros moment) override {
    if (moment > now_) now_ = moment;
  }

 private:
  Micros now_ = 0;
};

}  // namespace kv570
