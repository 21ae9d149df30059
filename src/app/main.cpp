#include <cstdio>
#include <string>

#include "app/application.h"
#include "data/defaults.h"
#include "link/clock.h"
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
  std::string error;
  auto console = kv570::open_console(error);
  if (!console) {
    std::fprintf(stderr, "kv570: %s\n", error.c_str());
    return 2;
  }
  kv570::SystemDateSource dates;
  const auto files = kv570::make_file_system();
  kv570::SteadyClock clock;
  const auto port = kv570::make_serial_port(kv570::com_port_device(options->selected_port), clock);
  kv570::Platform platform{*console, dates, *files, *port, clock};
  kv570::run_program(platform, data, *options);
  console.reset();
  std::fputs("End of Job\n", stdout);
  return 0;
}
