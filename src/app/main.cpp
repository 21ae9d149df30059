/*
 * Wires the real platform objects together, runs the program and reports how it ended. The option
 * word is checked before anything is opened, and the console is opened last, so earlier failures
 * print to an untouched screen. The exit code is 1 for a malformed option word, 2 when the trace
 * file or the console can't be opened, and 0 after a normal quit.
 */
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/application.h"
#include "data/defaults.h"
#include "link/clock.h"
#include "link/trace_file.h"
#include "link/trace_port.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  // The one program record of the run.
  static kv570::ProgramData data{};
  kv570::set_new_program_counts(data);

  const auto options = kv570::parse_option_word(argc, argv);
  if (!options) {
    std::fwrite(kv570::kUsageText.data(), 1, kv570::kUsageText.size(), stdout);
    return 1;
  }

  kv570::keep_running_past_file_size_limit();
  kv570::SystemDateSource dates;
  const auto files = kv570::make_file_system();
  const auto machine_clock = kv570::make_clock();
  kv570::Clock& clock = *machine_clock;
  const auto port = kv570::make_serial_port(kv570::com_port_device(options->selected_port), clock);
  // KV570_TRACE=FILE keeps a protocol trace of every exchange with the radio;
  // a write to it that fails is told once the screen is put away.
  kv570::TraceFile trace_file;
  std::string trace_failure;
  std::optional<kv570::TracePort> trace_port;
  // An empty KV570_TRACE counts as unset, and tracing stays off.
  if (const char* trace_path = std::getenv("KV570_TRACE"); trace_path != nullptr && *trace_path != '\0') {
    std::string failure;
    if (!trace_file.open(trace_path, [&trace_failure](const std::string& text) { trace_failure = text; }, failure)) {
      std::fprintf(stderr, "kv570: KV570_TRACE: %s\n", failure.c_str());
      return 2;
    }
    trace_file.start(trace_port, *port, clock);
  }
  std::string error;
  auto console = kv570::open_console(error);
  if (!console) {
    std::fprintf(stderr, "kv570: %s\n", error.c_str());
    return 2;
  }
  // With tracing on, the radio traffic goes through trace_port, which also supplies the retry
  // report.
  kv570::Platform platform{*console, dates, *files, trace_port ? static_cast<kv570::Port&>(*trace_port) : *port, clock,
                           trace_port ? trace_port->retry_report() : kv570::RetryReport()};
  kv570::run_program(platform, data, *options);
  // The console goes first, so that the messages below appear on the restored terminal. The
  // tracing port goes before its file is closed.
  console.reset();
  trace_port.reset();
  trace_file.close();
  if (!trace_failure.empty()) std::fprintf(stderr, "kv570: KV570_TRACE: %s\n", trace_failure.c_str());
  std::fputs("End of Job\n", stdout);
  return 0;
}
