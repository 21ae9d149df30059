// The commands on program files, sheets and channel tables: show, diff,
// export, apply and the channel table's export and import.
#include "tool/tool_commands.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "codec/codec.h"
#include "files/named_files.h"
#include "platform/platform.h"
#include "tool/channel_csv.h"
#include "tool/chirp_csv.h"
#include "tool/command_support.h"
#include "tool/image_bytes.h"
#include "tool/program_json.h"
#include "tool/program_sheet.h"
#include "tool/settings_sheet.h"
#include "tool/tool_program_files.h"

namespace kv570 {

using namespace commands;

namespace {

// A channel table of 16 rows is a few KiB; with the rows of empty cells a
// spreadsheet saves below it (a million rows of them fit) its file may be
// as long as a CHIRP plan, of which --rows picks the Locations.
constexpr std::size_t kChannelTableMaxSize = 64 * 1024;
constexpr std::size_t kChannelFileMaxSize = 32 * 1024 * 1024;
// The only limit on a sheet: run_apply hands it to read_small_file and measures nothing
// afterwards, unlike the two steps a channel table goes through.
constexpr std::size_t kSettingsSheetMaxSize = 1024 * 1024;

}  // namespace

// Both forms are made from the same decoded data and date, and the text is complete before the
// first byte is written, so a failed load leaves the output empty.
ToolExit run_show(ToolContext& context, const std::string& path, bool json) {
  ProgramFile program;
  if (const ToolExit loaded = load(context, path, program); loaded != TOOL_DONE) return loaded;
  warn_if_foreign(context, path, program.data.image);
  const std::string text = json ? json_dump(program_json(program.data, &program.date), 2) + "\n"
                                : sheet_text(program_sheet(program.data, &program.date));
  std::fputs(text.c_str(), context.out);
  return TOOL_DONE;
}

ToolExit run_diff(ToolContext& context, const std::string& first, const std::string& second, bool json) {
  ProgramFile a;
  ProgramFile b;
  if (const ToolExit loaded = load_program_or_radio(context, first, a); loaded != TOOL_DONE) return loaded;
  if (const ToolExit loaded = load_program_or_radio(context, second, b); loaded != TOOL_DONE) return loaded;
  // A radio holds no customer header: headers are compared between files only.
  const bool headers = first != kRadioWord && second != kRadioWord;
  const auto differences = patch_between(a.data, headers ? &a.date : nullptr, b.data, headers ? &b.date : nullptr);
  // Bytes no setting shows (unused bytes, padding, values decoding ignores)
  // differ too: the images are compared as well, so 0 means identical images.
  const auto bytes = hidden_byte_differences(a.data.image, b.data.image, new_tool_program(context.today));
  if (json) {
    nlohmann::ordered_json j;
    j["identical"] = differences.empty() && bytes.empty();
    j["settings"] = nlohmann::ordered_json::array();
    for (const SheetDifference& d : differences) {
      j["settings"].push_back({{"section", d.section},
                               {"label", d.label},
                               {"before", d.before_shown ? nlohmann::ordered_json(d.before) : nullptr},
                               {"after", d.after_shown ? nlohmann::ordered_json(d.after) : nullptr}});
    }
    j["bytes"] = nlohmann::ordered_json::array();
    for (const ByteDifference& d : bytes) {
      j["bytes"].push_back({{"address", d.address}, {"before", d.before}, {"after", d.after}, {"field", d.field}});
    }
    if (trace_incomplete(context)) j["trace"] = "incomplete";
    std::fprintf(context.out, "%s\n", json_dump(j, 2).c_str());
  } else {
    for (const SheetDifference& d : differences) std::fprintf(context.out, "%s\n", difference_text(d).c_str());
    for (const ByteDifference& d : bytes) std::fprintf(context.out, "%s\n", byte_difference_text(d).c_str());
  }
  return differences.empty() && bytes.empty() ? TOOL_DONE : TOOL_DIFFERENT_OR_REFUSED;
}

ToolExit run_channels_export(ToolContext& context, const std::string& path, char separator, ChannelFormat format) {
  ProgramFile program;
  if (const ToolExit loaded = load(context, path, program); loaded != TOOL_DONE) return loaded;
  warn_if_foreign(context, path, program.data.image);
  write_text(context.out, format == ChannelFormat::kChirp ? export_chirp_csv(program.data, separator)
                                                          : export_channels_csv(program.data, separator));
  return TOOL_DONE;
}

ToolExit run_channels_import(ToolContext& context, const std::string& rom_path, const std::string& csv_path,
                             bool even_read_only, const ChannelImportOptions& options) {
  FileLock lock;
  if (const ToolExit locked = lock_for_change(context, rom_path, lock); locked != TOOL_DONE) return locked;
  ProgramFile program;
  if (const ToolExit loaded = load(context, rom_path, program); loaded != TOOL_DONE) return loaded;
  std::string csv;
  std::string failure;
  bool too_long = false;
  if (!read_small_file(csv_path, kChannelFileMaxSize, csv, failure, &too_long)) {
    if (!too_long) {
      report(context, failure);
      return TOOL_RADIO_OR_FILE_FAILED;
    }
    report(context, csv_path + ": longer than the " + std::to_string(kChannelFileMaxSize) +
                        " bytes (32 MiB) a channel table or CHIRP plan may have");
    return TOOL_DIFFERENT_OR_REFUSED;
  }
  const bool chirp = options.format == ChannelFormat::kChirp ||
                     (options.format == ChannelFormat::kAny && is_chirp_csv(csv));
  if (const std::size_t length = channel_table_length(csv); !chirp && length > kChannelTableMaxSize) {
    report(context, csv_path + ": a table of " + std::to_string(length) + " bytes, longer than the " +
                        std::to_string(kChannelTableMaxSize) +
                        " (64 KiB) a channel table may have; rows of empty cells below it do not count");
    return TOOL_DIFFERENT_OR_REFUSED;
  }
  if (!chirp && options.rows) {
    report(context, "--rows picks the Locations of a CHIRP channel plan; " + csv_path + " is a channel table");
    return TOOL_USAGE;
  }
  if (chirp && options.sparse) {
    report(context, "--sparse is for a channel table; " + csv_path + " is a CHIRP channel plan");
    return TOOL_USAGE;
  }
  const ProgramData before = program.data;
  std::vector<CsvError> errors;
  std::vector<std::string> notes;
  const bool imported = chirp ? import_chirp_csv(program.data, csv, options.rows, errors, notes)
                              : import_channels_csv(program.data, csv, errors, notes, options.sparse);
  if (!imported) {
    for (const CsvError& e : errors) {
      std::fprintf(context.err, "%s:%d: %s\n", csv_path.c_str(), e.line, e.text().c_str());
    }
    report(context, rom_path + " left unchanged");
    return TOOL_DIFFERENT_OR_REFUSED;
  }
  // What a CHIRP plan gave each channel goes to stdout; the table's notes are warnings.
  for (const std::string& note : notes) {
    if (chirp) {
      std::fprintf(context.out, "%s\n", note.c_str());
    } else {
      report(context, note);
    }
  }
  // Saving would give the file today's date, a header in the form SAVE writes
  // and every byte of the image as encoding writes it, which for a file of a
  // radio that holds unusual bytes differs from the bytes it holds: a file is
  // rewritten only for a change of its program.
  const bool same_program = program.data == before;
  encode_image(program.data, program.data.image);
  if (same_program || program.data.image == before.image) {
    std::fprintf(context.out, "%s: nothing to change\n", rom_path.c_str());
    return TOOL_DONE;
  }
  if (!save_program(context, rom_path, program.data.file_info, program.data.image, {even_read_only, &lock})) {
    return TOOL_RADIO_OR_FILE_FAILED;
  }
  const int channels = static_cast<int>(program.data.group.channel_count);
  std::fprintf(context.out, "%s: %d %s\n", rom_path.c_str(), channels, channels == 1 ? "channel" : "channels");
  return TOOL_DONE;
}

ToolExit run_export(ToolContext& context, const std::string& path) {
  ProgramFile program;
  if (const ToolExit loaded = load(context, path, program); loaded != TOOL_DONE) return loaded;
  warn_if_foreign(context, path, program.data.image);
  std::fputs(export_settings_sheet(program.data, program.date).c_str(), context.out);
  return TOOL_DONE;
}

ToolExit run_apply(ToolContext& context, const std::string& sheet_path, const std::string& rom_path,
                   const std::string& out_path, bool even_read_only) {
  const std::string& target = out_path.empty() ? rom_path : out_path;
  FileLock lock;
  if (const ToolExit locked = lock_for_change(context, target, lock); locked != TOOL_DONE) return locked;
  ProgramFile program;
  if (const ToolExit loaded = load(context, rom_path, program); loaded != TOOL_DONE) return loaded;
  std::string sheet;
  std::string failure;
  if (!read_small_file(sheet_path, kSettingsSheetMaxSize, sheet, failure)) {
    report(context, failure);
    return TOOL_RADIO_OR_FILE_FAILED;
  }
  const ProgramData original = program.data;
  std::vector<SheetLineError> errors;
  std::vector<std::string> notes;
  if (!apply_settings_sheet(program.data, sheet, errors, notes)) {
    for (const SheetLineError& e : errors) {
      std::fprintf(context.err, "%s:%d: %s\n", sheet_path.c_str(), e.line, e.text.c_str());
    }
    report(context, rom_path + " left unchanged");
    return TOOL_DIFFERENT_OR_REFUSED;
  }
  for (const std::string& note : notes) report(context, sheet_path + ": " + note);
  // The program compared as a record: a file whose image holds bytes its
  // saving would write otherwise is left as it is when nothing changed.
  if (out_path.empty() && program.data == original) {
    std::fprintf(context.out, "%s: nothing to change\n", target.c_str());
    return TOOL_DONE;
  }
  encode_image(program.data, program.data.image);
  if (!save_program(context, target, program.data.file_info, program.data.image, {even_read_only, &lock})) {
    return TOOL_RADIO_OR_FILE_FAILED;
  }
  std::fprintf(context.out, "%s: sheet applied\n", target.c_str());
  return TOOL_DONE;
}

// Lets other commands accept the same sources as run_diff: a path or kRadioWord.
ToolExit load_program_source(ToolContext& context, const std::string& source, ProgramFile& program) {
  return load_program_or_radio(context, source, program);
}

}  // namespace kv570
