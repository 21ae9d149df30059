#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "link/clock.h"
#include "platform/platform.h"

namespace kv570 {
namespace {

// A pause of the machine's clocks never ends before its moment, by the clock
// itself and by the standard library's steady clock. (Where an absolute sleep
// returns at once, as mingw-w64's does, every pause of the link would be lost.)
TEST(MachineClockTest, PauseNeverEndsBeforeItsMoment) {
  const struct {
    const char* name;
    std::unique_ptr<Clock> clock;
  } clocks[] = {{"steady clock", std::make_unique<SteadyClock>()}, {"the platform's clock", make_clock()}};
  for (const auto& c : clocks) {
    for (const int milliseconds : {0, 1, 2, 5, 20}) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(milliseconds) + " ms");
      const auto started = std::chrono::steady_clock::now();
      const Micros moment = c.clock->now() + Micros{milliseconds} * 1000;
      c.clock->sleep_until(moment);
      EXPECT_GE(c.clock->now(), moment);
      const auto slept = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
      EXPECT_GE(slept.count(), Micros{milliseconds} * 1000 - 1);
    }
  }
}

}  // namespace
}  // namespace kv570
