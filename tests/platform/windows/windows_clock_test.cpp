#include "platform/windows/windows_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace kv570 {
namespace {

// Both ways of sleeping end a pause at its moment or later, the fine sleeps
// with the spin that takes it from about 2 ms before to the moment.
TEST(WindowsClockTest, EveryWayOfSleepingEndsAtTheMomentOrLater) {
  for (const PauseWait wait : {PauseWait::HIGH_RESOLUTION_TIMER, PauseWait::FINE_SLEEP}) {
    WindowsClock clock(wait);
    if (wait == PauseWait::FINE_SLEEP) {
      EXPECT_EQ(clock.pause_wait(), PauseWait::FINE_SLEEP);
    }
    for (const int milliseconds : {1, 2, 3, 5, 16, 40}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(clock.pause_wait())) + ", " + std::to_string(milliseconds) + " ms");
      const auto started = std::chrono::steady_clock::now();
      const Micros moment = clock.now() + Micros{milliseconds} * 1000;
      clock.delay_ms(milliseconds);
      EXPECT_GE(clock.now(), moment);
      const auto slept = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
      EXPECT_GE(slept.count(), Micros{milliseconds} * 1000 - 1);
    }
  }
}

// Counted from the clock's construction, in microseconds: between what the
// steady clock counts from just before and from just after it.
TEST(WindowsClockTest, TimeIsCountedFromConstructionInMicroseconds) {
  using std::chrono::steady_clock;
  const auto before = steady_clock::now();
  WindowsClock clock;
  const auto after = steady_clock::now();
  while (steady_clock::now() - after < std::chrono::milliseconds(30)) {
  }
  const auto since_after = std::chrono::duration_cast<std::chrono::microseconds>(steady_clock::now() - after);
  const Micros now = clock.now();
  const auto since_before = std::chrono::duration_cast<std::chrono::microseconds>(steady_clock::now() - before);
  EXPECT_GE(now, since_after.count() - 1);
  EXPECT_LE(now, since_before.count() + 1);
}

}  // namespace
}  // namespace kv570
