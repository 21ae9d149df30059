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
  timespec target{};
  target.tv_sec = static_cast<time_t>(target_ns / 1000000000);
  target.tv_nsec = static_cast<long>(target_ns % 1000000000);
  // An absolute sleep ends at the moment or is cut short by a signal. Where the
  // system does not support it (mingw-w64's threads library returns -1 at
  // once), what is left is slept relative, each result checked, until the
  // clock itself says the moment has come.
  for (;;) {
    const int result = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &target, nullptr);
    if (result == EINTR) continue;
    if (result == 0 && monotonic_ns() >= target_ns) return;
    break;
  }
  bool relative_sleep_works = true;
  for (std::int64_t left_ns = target_ns - monotonic_ns(); left_ns > 0; left_ns = target_ns - monotonic_ns()) {
    if (!relative_sleep_works) continue;  // waiting on the clock alone
    timespec span{};
    span.tv_sec = static_cast<time_t>(left_ns / 1000000000);
    span.tv_nsec = static_cast<long>(left_ns % 1000000000);
    if (nanosleep(&span, nullptr) != 0 && errno != EINTR) relative_sleep_works = false;
  }
}

}  // namespace kv570
