// libFuzzer target: any input as a whole image (cut or padded with 0xFF to
// the image's size, the bytes READ checks made what it takes), decoded as a
// loaded file is. The program's own settings sheet applied to it, and its own
// channel table and CHIRP plan imported into it, are accepted and change
// nothing: the program saves as the same image and customer header.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "codec/image_layout.h"
#include "fuzz/fuzz_programs.h"
#include "tool/channel_csv.h"
#include "tool/chirp_csv.h"
#include "tool/settings_sheet.h"

namespace {

using kv570::CsvError;
using kv570::ProgramData;
using kv570::SheetLineError;

// The image READ would take from these bytes: none of the bytes it checks
// erased, the data type this radio's.
kv570::EepromImage readable_image(const std::uint8_t* data, std::size_t size) {
  namespace l = kv570::layout;
  kv570::EepromImage image;
  image.bytes.fill(l::kErased);
  std::memcpy(image.bytes.data(), data, std::min(size, image.bytes.size()));
  for (const l::Register* r : {&l::kModelCode, &l::kModeAndRange, &l::kOverTheAirKill, &l::kFirstChannelBlock}) {
    if (image[r->at] == l::kErased) image[r->at] = 0;
  }
  image[l::kDataType.at] = l::kDataTypeValue;
  return image;
}

template <class Error>
[[noreturn]] void refused(const char* what, const std::vector<Error>& errors) {
  std::fprintf(stderr, "its own %s is refused:\n", what);
  for (const Error& e : errors) std::fprintf(stderr, "  %d: %s\n", e.line, e.text.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kv570::ProgramFile program;
  program.data = kv570::new_tool_program(kv570::fuzzing::kToday);
  program.date = kv570::rom_date_line(kv570::fuzzing::kToday);
  program.data.image = readable_image(data, size);
  kv570::decode_image(program.data.image, program.data);

  ProgramData sheet_applied = program.data;
  std::vector<SheetLineError> sheet_errors;
  if (!kv570::apply_settings_sheet(sheet_applied, kv570::export_settings_sheet(program.data, program.date),
                                   sheet_errors)) {
    refused("settings sheet", sheet_errors);
  }
  kv570::fuzzing::check_unchanged("its own settings sheet", program.data, sheet_applied);

  ProgramData table_imported = program.data;
  std::vector<CsvError> table_errors;
  std::vector<std::string> notes;
  if (!kv570::import_channels_csv(table_imported, kv570::export_channels_csv(program.data), table_errors, notes)) {
    refused("channel table", table_errors);
  }
  kv570::fuzzing::check_unchanged("its own channel table", program.data, table_imported);

  ProgramData plan_imported = program.data;
  std::vector<CsvError> plan_errors;
  std::vector<std::string> report;
  if (!kv570::import_chirp_csv(plan_imported, kv570::export_chirp_csv(program.data), std::nullopt, plan_errors,
                               report)) {
    refused("CHIRP plan", plan_errors);
  }
  kv570::fuzzing::check_unchanged("its own CHIRP plan", program.data, plan_imported);
  return 0;
}
