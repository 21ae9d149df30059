// libFuzzer target: any text imported as a channel table into each program of
// the seed corpus. A refused table changes nothing; an accepted one gives a
// program whose own table, exported and imported into it again, is accepted
// and changes nothing (saves as the same image and customer header), both as
// imported and once saved and loaded again.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_programs.h"
#include "tool/channel_csv.h"

namespace {

using kv570::CsvError;
using kv570::ProgramData;
using kv570::ProgramFile;

const std::vector<ProgramFile>& programs() {
  static const std::vector<ProgramFile> loaded = kv570::fuzzing::corpus_programs();
  return loaded;
}

// The program's own table imported into it changes nothing, not even in the record.
void check_own_table(const char* stage, const ProgramData& program) {
  const std::string csv = kv570::export_channels_csv(program);
  ProgramData again = program;
  std::vector<CsvError> errors;
  std::vector<std::string> notes;
  if (!kv570::import_channels_csv(again, csv, errors, notes)) {
    std::fprintf(stderr, "%s: its own table is refused:\n", stage);
    for (const CsvError& e : errors) std::fprintf(stderr, "  %d: %s\n", e.line, e.text().c_str());
    std::abort();
  }
  kv570::fuzzing::check_unchanged(stage, program, again);
  if (!(again == program)) {
    std::fprintf(stderr, "%s: its own table changes its record\n", stage);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view csv(reinterpret_cast<const char*>(data), size);
  for (const ProgramFile& original : programs()) {
    ProgramData program = original.data;
    std::vector<CsvError> errors;
    std::vector<std::string> notes;
    if (!kv570::import_channels_csv(program, csv, errors, notes)) {
      if (errors.empty()) {
        std::fputs("a refused table tells no line\n", stderr);
        std::abort();
      }
      if (!(program == original.data)) {
        std::fputs("a refused table changed the program\n", stderr);
        std::abort();
      }
      continue;
    }
    check_own_table("the imported program", program);
    check_own_table("the imported program saved and loaded", kv570::fuzzing::saved_and_loaded(program).data);
  }
  return 0;
}
