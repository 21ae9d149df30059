// The command that makes a new program file: kv570's program at start-up,
// in either band, so a program can be built from a settings sheet alone.
#include "tool/tool_commands.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "codec/codec.h"
#include "files/named_files.h"
#include "files/rom_format.h"
#include "model/initial_rules.h"
#include "tool/command_support.h"
#include "tool/tool_program_files.h"

namespace kv570 {

using namespace commands;

namespace {

// The words of FREQUENCY RANGE by its value, as INITIAL SETUP shows them.
constexpr std::array<std::string_view, 2> kRangeWords = {"UHF", "VHF"};

char upper_case(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::optional<FrequencyRange> frequency_range_named(std::string_view word) {
  for (std::size_t range = 0; range < kRangeWords.size(); ++range) {
    const std::string_view name = kRangeWords[range];
    if (word.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < word.size(); ++i) same = same && upper_case(word[i]) == name[i];
    if (same) return static_cast<FrequencyRange>(range);
  }
  return std::nullopt;
}

ToolExit run_new(ToolContext& context, const std::string& path, FrequencyRange range, bool replace) {
  ProgramData data = new_tool_program(context.today);
  // The new program is UHF; another band erases its channels as the screen does.
  if (range != data.initial.frequency_range) apply_frequency_range(data, range);
  encode_image(data, data.image);
  if (replace) {
    FileLock lock;
    if (const ToolExit locked = lock_for_change(context, path, lock); locked != TOOL_DONE) return locked;
    if (!save_program(context, path, data.file_info, data.image, {true, &lock})) return TOOL_RADIO_OR_FILE_FAILED;
  } else {
    // Created only where no file is, checked in the same step as the naming,
    // so a file made meanwhile is not replaced either.
    std::string failure;
    switch (create_new_file(path, write_rom_file(context.today, data.file_info, data.image), failure)) {
      case FILE_CREATED: break;
      case FILE_EXISTS: report(context, path + " exists; --force replaces it"); return TOOL_DIFFERENT_OR_REFUSED;
      case FILE_NOT_CREATED: report(context, failure); return TOOL_RADIO_OR_FILE_FAILED;
    }
  }
  const std::string band(kRangeWords[range]);
  std::fprintf(context.out, "%s: new program (%s)\n", path.c_str(), band.c_str());
  return TOOL_DONE;
}

}  // namespace kv570
