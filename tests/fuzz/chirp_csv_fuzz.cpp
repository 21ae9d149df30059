// libFuzzer target: any text imported as a CHIRP channel plan into each
// program of the seed corpus. A refused plan changes nothing and tells a
// line; an accepted one gives a program whose own plan, exported and imported
// into it again, is accepted and changes nothing, both as imported and once
// saved and loaded again.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_programs.h"
#include "tool/chirp_csv.h"

namespace {

using kv570::CsvError;
using kv570::ProgramData;
using kv570::ProgramFile;

const std::vector<ProgramFile>& programs() {
  static const std::vector<ProgramFile> loaded = kv570::fuzzing::corpus_programs();
  return loaded;
}

// The program's own plan, separated by commas and by semicolons with decimal
// commas, imported into it changes nothing, not even in the record.
void check_own_plan(const char* stage, const ProgramData& program) {
  for (const char separator : {',', ';'}) {
    const std::string plan = kv570::export_chirp_csv(program, separator);
    ProgramData again = program;
    std::vector<CsvError> errors;
    std::vector<std::string> report;
    if (!kv570::import_chirp_csv(again, plan, std::nullopt, errors, report)) {
      std::fprintf(stderr, "%s: its own plan is refused:\n%s", stage, plan.c_str());
      for (const CsvError& e : errors) std::fprintf(stderr, "  %d: %s\n", e.line, e.text().c_str());
      std::abort();
    }
    kv570::fuzzing::check_unchanged(stage, program, again);
    if (!(again == program)) {
      std::fprintf(stderr, "%s: its own plan changes its record:\n%s", stage, plan.c_str());
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view plan(reinterpret_cast<const char*>(data), size);
  // The first bytes choose a range of Locations now and then, as --rows does.
  std::optional<kv570::LocationRange> rows;
  if (size > 2 && data[0] == '#') rows = kv570::LocationRange{data[1] % 20, data[1] % 20 + data[2] % 20};
  for (const ProgramFile& original : programs()) {
    ProgramData program = original.data;
    std::vector<CsvError> errors;
    std::vector<std::string> report;
    if (!kv570::import_chirp_csv(program, plan, rows, errors, report)) {
      if (errors.empty()) {
        std::fputs("a refused plan tells no line\n", stderr);
        std::abort();
      }
      if (!(program == original.data)) {
        std::fputs("a refused plan changed the program\n", stderr);
        std::abort();
      }
      continue;
    }
    check_own_plan("the imported program", program);
    check_own_plan("the imported program saved and loaded", kv570::fuzzing::saved_and_loaded(program).data);
  }
  return 0;
}
