// libFuzzer target: any text applied as a settings sheet to a program of the
// seed corpus (chosen by the text's length: exporting is slow enough that one
// program an input keeps the run deep). A refused sheet changes nothing; an accepted one gives a
// program whose own sheet, exported and applied to it again, is accepted and
// changes nothing (saves as the same image and customer header), both as
// applied and once saved and loaded again.

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_programs.h"
#include "tool/settings_sheet.h"

namespace {

using kv570::ProgramData;
using kv570::ProgramFile;
using kv570::SheetLineError;

const std::vector<ProgramFile>& programs() {
  static const std::vector<ProgramFile> loaded = kv570::fuzzing::corpus_programs();
  return loaded;
}

// The program's own sheet applied to it changes nothing.
void check_own_sheet(const char* stage, const ProgramFile& program) {
  const std::string sheet = kv570::export_settings_sheet(program.data, program.date);
  ProgramData again = program.data;
  std::vector<SheetLineError> errors;
  if (!kv570::apply_settings_sheet(again, sheet, errors)) {
    std::fprintf(stderr, "%s: its own sheet is refused:\n", stage);
    for (const SheetLineError& e : errors) std::fprintf(stderr, "  %d: %s\n", e.line, e.text.c_str());
    std::abort();
  }
  kv570::fuzzing::check_unchanged(stage, program.data, again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view sheet(reinterpret_cast<const char*>(data), size);
  const ProgramFile& original = programs()[size % programs().size()];
  ProgramFile program = original;
  std::vector<SheetLineError> errors;
  if (!kv570::apply_settings_sheet(program.data, sheet, errors)) {
    if (errors.empty()) {
      std::fputs("a refused sheet tells no line\n", stderr);
      std::abort();
    }
    if (!(program.data == original.data)) {
      std::fputs("a refused sheet changed the program\n", stderr);
      std::abort();
    }
    return 0;
  }
  check_own_sheet("the applied program", program);
  check_own_sheet("the applied program saved and loaded", kv570::fuzzing::saved_and_loaded(program.data));
  return 0;
}
