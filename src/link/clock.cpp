#include "link/clock.h"

#include <time.h>

#include <cerrno>
#include <cmath>

namespace kv570 {

namespace {
constexpr double kTicksPerMicro = kTicksPerSecond / 1e6;

std::int64_t monotonic_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec;
}
}  // namespace

std::uint32_t tick_at(Micros moment) {
  if (moment <= 0) return 0;
  return static_cast<std::uint32_t>(std::floor(static_cast<double>(moment) * kTicksPerMicro));
}

Micros moment_of_tick(std::uint32_t tick) {
  auto moment = static_cast<Micros>(std::ceil(static_cast<double>(tick) / kTicksPerMicro));
  // Rounding may land one microsecond off the boundary; settle it exactly.
  while (moment > 0 && tick_at(moment - 1) >= tick) --moment;
  while (tick_at(moment) < tick) ++moment;
  return moment;
}

SteadyClock::SteadyClock() : origin_ns_(monotonic_ns()) {}

Micros SteadyClock::now() { return (monotonic_ns() - origin_ns_) / 1000; }

void SteadyClock::sleep_until(Micros moment) {
  const std::int64_t target_ns = origin_ns_ + moment * 1000;
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(target_ns / 1000000000);
  ts.tv_nsec = static_cast<long>(target_ns % 1000000000);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

}  // namespace kv570
