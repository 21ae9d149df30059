// kv570-tool write against the kv570-radio-sim program: the backup read and
// then only the blocks that differ, against the backup and every block
// (--all-blocks), with and without line-speed emulation; and the cost of the
// protocol trace on a whole read.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../codec/codec_programs.h"
#include "../support/radio_sim_process.h"
#include "codec/codec.h"
#include "files/named_files.h"
#include "files/rom_format.h"
#include "link/trace_port.h"
#include "platform/posix/termios_port.h"
#include "tool/tool_commands.h"

namespace kv570 {
namespace {

std::string program_folder() {
  char self[PATH_MAX] = {0};
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  const std::string path(self, n > 0 ? static_cast<std::size_t>(n) : 0);
  return path.substr(0, path.rfind('/') + 1);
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

// Two programs that differ in one channel's tag: each write changes one block.
void BM_WriteAfterBackup(benchmark::State& state) {
  const bool all_blocks = state.range(0) != 0;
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
  testing::RadioSimProcess sim(program_folder() + "kv570-radio-sim", arguments);
  if (sim.device.empty()) {
    state.SkipWithError("kv570-radio-sim did not start");
    return;
  }
  SteadyClock clock;
  TermiosPort port(sim.device, clock);
  RadioLink link{port, clock, {}, {}};
  std::FILE* out = std::tmpfile();
  ToolContext context{out, stdin, out, false, {2024, 5, 6}, [] { return std::time(nullptr); }, &link};
  WriteOptions options;
  options.backup_folder = folder.path;
  options.all_blocks = all_blocks;
  bool toggle = false;
  for (auto _ : state) {
    options.path = (toggle = !toggle) ? second : first;
    if (run_write(context, options) != TOOL_DONE) state.SkipWithError("write failed");
  }
  std::fclose(out);
}
BENCHMARK(BM_WriteAfterBackup)
    ->ArgNames({"all_blocks", "line_speed"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(2)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// A whole read with the trace written to a file, and without.
void BM_ReadTraced(benchmark::State& state) {
  const bool traced = state.range(0) != 0;
  testing::RadioSimProcess sim(program_folder() + "kv570-radio-sim", {});
  if (sim.device.empty()) {
    state.SkipWithError("kv570-radio-sim did not start");
    return;
  }
  SteadyClock clock;
  TermiosPort port(sim.device, clock);
  std::FILE* file = std::tmpfile();
  TracePort trace(
      port, clock,
      [file](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), file);
        std::fputc('\n', file);
      },
      [file] { std::fflush(file); });
  RadioLink link{traced ? static_cast<Port&>(trace) : port, clock, {}, traced ? trace.retry_report() : RetryReport()};
  EepromImage image{};
  for (auto _ : state) {
    if (read_image(link, image, nullptr) != LINK_DONE) state.SkipWithError("read failed");
    close_link(link);
  }
  state.counters["trace_bytes_per_read"] = static_cast<double>(std::ftell(file)) / static_cast<double>(state.iterations());
  std::fclose(file);
}
BENCHMARK(BM_ReadTraced)->ArgName("traced")->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace kv570
