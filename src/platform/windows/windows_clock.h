#pragma once

#include <cstdint>

#include "link/clock.h"

namespace kv570 {

// How the clock sleeps the bulk of a pause before it spins to the deadline.
enum class PauseWait {
  HIGH_RESOLUTION_TIMER,  // a waitable timer that is not held to the scheduler tick
  FINE_SLEEP,             // Sleep with the system timer at 1 ms for the rest of the run
};

// The Windows machine's clock: the performance counter for the time, counted
// from the clock's construction. A pause never ends before its deadline and
// is not stretched to the scheduler's tick (15.6 ms by default): the clock
// sleeps until shortly before the deadline and spins the rest.
class WindowsClock : public Clock {
 public:
  // A high-resolution timer where the system has one, otherwise fine sleeps.
  explicit WindowsClock(PauseWait preferred = PauseWait::HIGH_RESOLUTION_TIMER);
  ~WindowsClock() override;
  WindowsClock(const WindowsClock&) = delete;
  WindowsClock& operator=(const WindowsClock&) = delete;

  Micros now() override;
  void sleep_until(Micros moment) override;

  PauseWait pause_wait() const { return timer_ != nullptr ? PauseWait::HIGH_RESOLUTION_TIMER : PauseWait::FINE_SLEEP; }

 private:
  // Sleeps about `span`, never longer than it; false when the system's wait failed.
  bool sleep_for(Micros span);
  void use_fine_sleep();

  std::int64_t origin_ = 0;
  std::int64_t frequency_ = 1;
  void* timer_ = nullptr;
  bool fine_period_ = false;
};

}  // namespace kv570
