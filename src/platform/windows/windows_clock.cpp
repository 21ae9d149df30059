#include "platform/windows/windows_clock.h"

#include <windows.h>
// After windows.h, which it needs.
#include <timeapi.h>

namespace kv570 {

namespace {

// Older mingw-w64 headers lack the flag (Windows 10 1803 and later know it).
constexpr DWORD kHighResolutionTimer = 0x00000002;

// What is left of a pause when the sleep ends and the spin begins: a waitable
// timer ends within about half a millisecond of its time, Sleep at a 1 ms
// period within about two.
constexpr Micros kTimerSpin = 1000;
constexpr Micros kSleepSpin = 2000;

std::int64_t counter() {
  LARGE_INTEGER value{};
  ::QueryPerformanceCounter(&value);
  return value.QuadPart;
}

}  // namespace

WindowsClock::WindowsClock(PauseWait preferred) {
  LARGE_INTEGER frequency{};
  // The counter exists on every Windows from XP on; its frequency is fixed at boot.
  if (::QueryPerformanceFrequency(&frequency) != 0 && frequency.QuadPart > 0) frequency_ = frequency.QuadPart;
  origin_ = counter();
  if (preferred == PauseWait::HIGH_RESOLUTION_TIMER) {
    timer_ = ::CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS);
  }
  if (timer_ == nullptr) use_fine_sleep();
}

WindowsClock::~WindowsClock() {
  if (timer_ != nullptr) ::CloseHandle(timer_);
  if (fine_period_) ::timeEndPeriod(1);
}

Micros WindowsClock::now() {
  const std::int64_t elapsed = counter() - origin_;
  // In two steps, so that a long run does not overflow the product.
  return elapsed / frequency_ * kSecond + elapsed % frequency_ * kSecond / frequency_;
}

void WindowsClock::use_fine_sleep() {
  if (timer_ != nullptr) {
    ::CloseHandle(timer_);
    timer_ = nullptr;
  }
  if (!fine_period_) fine_period_ = ::timeBeginPeriod(1) == TIMERR_NOERROR;
}

bool WindowsClock::sleep_for(Micros span) {
  if (timer_ != nullptr) {
    LARGE_INTEGER due{};
    due.QuadPart = -span * 10;  // relative, in 100 ns units
    return ::SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE) != 0 &&
           ::WaitForSingleObject(timer_, INFINITE) == WAIT_OBJECT_0;
  }
  ::Sleep(static_cast<DWORD>(span / 1000));
  return true;
}

void WindowsClock::sleep_until(Micros moment) {
  for (;;) {
    const Micros left = moment - now();
    if (left <= 0) return;
    const Micros spin = timer_ != nullptr ? kTimerSpin : kSleepSpin;
    if (left <= spin) break;
    // A timer that cannot be set or waited for is given up for good.
    if (!sleep_for(left - spin)) use_fine_sleep();
  }
  while (now() < moment) ::YieldProcessor();
}

}  // namespace kv570
