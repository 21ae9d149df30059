// Several radios at once and the cost of a USB adapter's latency timer,
// against kv570-radio-sim programs on pseudo-terminals.
//
// BM_OneChannelChangeOnEveryPort: kv570-tool write of a program that differs
// from each radio in one channel (the backup read, one block written and
// read back), on one port alone and on four at once, with and without
// line-speed emulation; four at once should take hardly longer than one.
// BM_AdapterLatency: READ RADIO and PROGRAM RADIO at line speed with the
// simulator's --latency; latency 0 is the wire's own time.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../codec/codec_programs.h"
#include "../support/radio_sim_process.h"
#include "codec/codec.h"
#include "files/rom_format.h"
#include "link/protocol.h"
#include "link/simulated_radio.h"
#include "platform/posix/termios_port.h"
#include "tool/tool_commands.h"
#include "files/named_files.h"

namespace kv570 {
namespace {

std::string simulator_path() {
  char self[PATH_MAX] = {0};
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  const std::string path(self, n > 0 ? static_cast<std::size_t>(n) : 0);
  return path.substr(0, path.rfind('/') + 1) + "kv570-radio-sim";
}

// A folder for the programs and backups of one benchmark, removed after it.
struct BenchFolder {
  BenchFolder() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/kv570-bench-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~BenchFolder() {
    if (!path.empty()) std::filesystem::remove_all(path);
  }
  std::string save(const std::string& name, const ProgramData& data) const {
    std::string failure;
    replace_file(path + "/" + name, write_rom_file({2024, 5, 6}, data.file_info, data.image), failure);
    return path + "/" + name;
  }
  std::string path;
};

// One simulated radio and the tool's own line to it.
struct SimulatedRadioLine {
  SimulatedRadioLine(const std::vector<std::string>& arguments)
      : sim(simulator_path(), arguments), port(sim.device, clock), link{port, clock, {}, {}} {}
  testing::RadioSimProcess sim;
  SteadyClock clock;
  TermiosPort port;
  RadioLink link;
};

void BM_OneChannelChangeOnEveryPort(benchmark::State& state) {
  const auto radios = static_cast<std::size_t>(state.range(0));
  const bool line_speed = state.range(1) != 0;
  BenchFolder folder;
  ProgramData data = testing::full_program();
  encode_image(data, data.image);
  const std::string first = folder.save("FIRST.ROM", data);
  data.group.channels[3].channel_tag[0] ^= 0x01;
  encode_image(data, data.image);
  const std::string second = folder.save("SECOND.ROM", data);

  std::vector<std::string> arguments{"--rom", first};
  if (line_speed) arguments.push_back("--line-speed");
  std::vector<std::unique_ptr<SimulatedRadioLine>> lines;
  std::vector<RadioPort> ports;
  for (std::size_t i = 0; i < radios; ++i) {
    lines.push_back(std::make_unique<SimulatedRadioLine>(arguments));
    if (lines.back()->sim.device.empty()) {
      state.SkipWithError("kv570-radio-sim did not start");
      return;
    }
    ports.push_back({lines.back()->sim.device, &lines.back()->link});
  }
  std::FILE* out = std::tmpfile();
  ToolContext context{out, stdin, out, false, {2024, 5, 6}, [] { return std::time(nullptr); }, &lines.front()->link};
  if (radios > 1) context.ports = ports;
  WriteOptions options;
  options.backup_folder = folder.path;
  bool toggle = false;
  for (auto _ : state) {
    options.path = (toggle = !toggle) ? second : first;
    if (run_write(context, options) != TOOL_DONE) state.SkipWithError("write failed");
  }
  std::fclose(out);
}
BENCHMARK(BM_OneChannelChangeOnEveryPort)
    ->ArgNames({"radios", "line_speed"})
    ->Args({1, 0})
    ->Args({4, 0})
    ->Args({1, 1})
    ->Args({4, 1})
    ->Iterations(2)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

void BM_AdapterLatency(benchmark::State& state) {
  const bool program = state.range(0) != 0;
  const auto latency_ms = state.range(1);
  std::vector<std::string> arguments{"--line-speed"};
  if (latency_ms > 0) arguments.insert(arguments.end(), {"--latency", std::to_string(latency_ms)});
  SimulatedRadioLine line(arguments);
  if (line.sim.device.empty()) {
    state.SkipWithError("kv570-radio-sim did not start");
    return;
  }
  EepromImage image{};
  make_factory_image(image);
  for (auto _ : state) {
    bool done = true;
    if (program) {
      // As PROGRAM RADIO: the identity bytes read, bytes 62 and 59, blocks 4 to 127.
      std::uint8_t value = 0;
      for (const std::uint16_t address : {14, 29, 48}) done &= read_radio_byte(line.link, address, value) == LINK_DONE;
      done &= write_radio_byte(line.link, 62, image[62]) == LINK_DONE;
      done &= write_radio_byte(line.link, 59, image[59]) == LINK_DONE;
      done &= write_image(line.link, image, false, nullptr) == LINK_DONE;
    } else {
      done = read_image(line.link, image, nullptr) == LINK_DONE;
    }
    close_link(line.link);
    if (!done) state.SkipWithError("transfer failed");
  }
}
BENCHMARK(BM_AdapterLatency)
    ->ArgNames({"program", "latency_ms"})
    ->ArgsProduct({{0, 1}, {0, 1, 16}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
}  // namespace kv570
