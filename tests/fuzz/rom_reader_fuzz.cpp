// libFuzzer target: any text read as a .ROM program file. A refused text
// changes nothing. A read one decodes to a consistent record whose own
// channel table imported into it changes nothing, and saved again it reads
// back as the same image and the same customer header (but for the bytes a
// save writes as blanks), with the save's date line; saving that gives the
// same file byte for byte.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "codec/codec.h"
#include "codec/record_invariants.h"
#include "files/rom_format.h"
#include "fuzz/fuzz_programs.h"
#include "tool/channel_csv.h"

namespace {

using kv570::FileInfo;
using kv570::RomText;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// The header as a save writes it: a zero byte, a line feed and the DOS
// end-of-file mark become blanks.
FileInfo as_saved(FileInfo info) {
  for (RomText* text : kv570::header_texts(info)) {
    for (char& c : *text) {
      if (c == '\0' || c == '\n' || c == 0x1A) c = ' ';
    }
  }
  return info;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view contents(reinterpret_cast<const char*>(data), size);
  const kv570::ProgramData fresh = kv570::new_tool_program(kv570::fuzzing::kToday);
  RomText date;
  date.fill(' ');
  const RomText blank_date = date;
  FileInfo info = fresh.file_info;
  kv570::EepromImage image = fresh.image;
  if (kv570::read_rom_file(contents, date, info, image) != kv570::ROM_READ_OK) {
    if (!(date == blank_date && info == fresh.file_info && image == fresh.image)) fail("a refused file changed the program");
    return 0;
  }

  kv570::ProgramData record = fresh;
  kv570::decode_image(image, record);
  if (const std::string wrong = kv570::testing::invariant_violations(record); !wrong.empty()) {
    std::fprintf(stderr, "the loaded record is inconsistent: %s\n", wrong.c_str());
    std::abort();
  }
  record.file_info = info;
  record.image = image;
  kv570::ProgramData again = record;
  std::vector<kv570::CsvError> errors;
  std::vector<std::string> notes;
  if (!kv570::import_channels_csv(again, kv570::export_channels_csv(record), errors, notes)) {
    std::fprintf(stderr, "the file's own channel table is refused: %s\n", errors.empty() ? "" : errors[0].text().c_str());
    std::abort();
  }
  kv570::fuzzing::check_unchanged("the loaded file", record, again);

  const std::string saved = kv570::write_rom_file(kv570::fuzzing::kToday, info, image);
  if (saved.size() != kv570::kRomFileSize) fail("a saved file is not of the file's size");
  RomText saved_date;
  FileInfo saved_info = fresh.file_info;
  kv570::EepromImage saved_image = fresh.image;
  if (kv570::read_rom_file(saved, saved_date, saved_info, saved_image) != kv570::ROM_READ_OK) {
    fail("a saved file does not read");
  }
  if (!(saved_image == image)) fail("the saved file reads as another image");
  if (!(saved_info == as_saved(info))) fail("the saved file reads as another customer header");
  if (!(saved_date == kv570::rom_date_line(kv570::fuzzing::kToday))) fail("the saved file reads as another date");
  if (kv570::write_rom_file(kv570::fuzzing::kToday, saved_info, saved_image) != saved) {
    fail("saving the saved file again changes it");
  }
  return 0;
}
