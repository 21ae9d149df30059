// Whole transfers against the kv570-radio-sim program over a pseudo-terminal,
// with and without line-speed emulation. Compare with the floors reported as
// counters: with line speed the characters on the wire plus the fixed pauses,
// without it the fixed pauses alone.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "link/clock.h"
#include "link/protocol.h"
#include "platform/posix/termios_port.h"
#include "../support/radio_sim_process.h"

namespace {

using kv570::EepromImage;

std::string simulator_path() {
  char self[PATH_MAX] = {0};
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path(self, n > 0 ? static_cast<std::size_t>(n) : 0);
  return path.substr(0, path.rfind('/') + 1) + "kv570-radio-sim";
}

constexpr double kCharacterSeconds = 10.0 / 9600.0;
constexpr double kPauseSeconds = 0.011;  // 2 + 2 + 5 + 2 ms a block
// Characters of one block: read = 2 x (8 + 36); write = 40 + 1 + 8 + 36.
constexpr int kReadBlockCharacters = 88;
constexpr int kWriteBlockCharacters = 85;
// Normal-mode PROGRAM RADIO also reads three bytes and writes two: 4 + 2 ms, 8 + 6 or 10 + 1 characters each.
constexpr double kByteExchangeSeconds = 3 * (0.004 + 14 * kCharacterSeconds) + 2 * (0.004 + 11 * kCharacterSeconds);

void run_transfer(benchmark::State& state, bool write, bool line_speed) {
  std::vector<std::string> arguments;
  if (line_speed) arguments.push_back("--line-speed");
  kv570::testing::RadioSimProcess sim(simulator_path(), arguments);
  if (sim.device.empty()) {
    state.SkipWithError("kv570-radio-sim did not start");
    return;
  }
  kv570::SteadyClock clock;
  kv570::TermiosPort port(sim.device, clock);
  kv570::RadioLink link{port, clock, {}, {}};
  EepromImage image{};
  image.bytes.fill(0x5A);
  const int blocks = write ? 124 : 128;
  for (auto _ : state) {
    using kv570::LINK_DONE;
    bool done = true;
    if (write) {
      std::uint8_t value = 0;
      for (std::uint16_t address : {14, 29, 48}) done &= kv570::read_radio_byte(link, address, value) == LINK_DONE;
      done &= kv570::write_radio_byte(link, 62, 2) == LINK_DONE;
      done &= kv570::write_radio_byte(link, 59, 0) == LINK_DONE;
      done &= kv570::write_image(link, image, false, nullptr) == LINK_DONE;
    } else {
      done = kv570::read_image(link, image, nullptr) == LINK_DONE;
    }
    kv570::close_link(link);
    if (!done) state.SkipWithError("transfer failed");
  }
  const double pauses = blocks * kPauseSeconds;
  const double wire = blocks * (write ? kWriteBlockCharacters : kReadBlockCharacters) * kCharacterSeconds;
  state.counters["floor_s"] = line_speed ? pauses + wire + (write ? kByteExchangeSeconds : 0) : pauses;
}

void BM_ReadRadio(benchmark::State& state) { run_transfer(state, false, state.range(0) != 0); }
void BM_ProgramRadio(benchmark::State& state) { run_transfer(state, true, state.range(0) != 0); }

BENCHMARK(BM_ReadRadio)->ArgName("line_speed")->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_ProgramRadio)->ArgName("line_speed")->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
