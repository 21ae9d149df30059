/*
 * Reads a folder of program files and either lists them or ranks them by how few settings differ
 * from a given program or the radio. Both commands start from read_library, which sorts by name,
 * reads the files on several threads and keeps unreadable ones with the reason in `problem`.
 * Matching then gives every program the target's serial number and date stamp, merges equal
 * images, and compares each distinct program screen by screen. The workers share a falling limit
 * that stops hopeless comparisons early. Results hold pointers into the vector of files, so it
 * must not be resized while they are in use.
 */
#include "tool/customer_library.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <numeric>
#include <system_error>
#include <thread>
#include <utility>

#include <nlohmann/json.hpp>

#include "codec/image_layout.h"
#include "console/cp437.h"
#include "link/radio_operations.h"
#include "model/channel_frequency.h"
#include "tool/program_json.h"
#include "tool/program_sheet.h"

namespace kv570 {

namespace {

namespace fs = std::filesystem;

// The best programs a match shows, and the differing settings shown of each.
constexpr std::size_t kMatchesShown = 5;
constexpr std::size_t kDifferencesShown = 3;

void report(ToolContext& context, const std::string& text) {
  std::fprintf(context.err, "kv570-tool: %s\n", text.c_str());
}

// Folds only a to z, whatever the locale, and so leaves the bytes of UTF-8 letters outside ASCII
// untouched.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool is_rom_name(const fs::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(), upper);
  return extension == ".ROM";
}

// Names in any case first, so "acme.ROM" sorts beside "ACME2.ROM"; then exactly.
bool name_before(const std::string& a, const std::string& b) {
  const auto folded = [](std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), upper);
    return text;
  };
  const std::string fa = folded(a);
  const std::string fb = folded(b);
  // Names equal but for case fall back to the exact comparison, so "ACME.ROM" and "acme.ROM" have
  // a fixed order.
  return fa != fb ? fa < fb : a < b;
}

// What the reader said after "PATH: ".
std::string reason_of(const std::string& failure, const std::string& path) {
  // The lists print the file's name themselves, so the path in front of the reason would only
  // repeat it. A failure that does not begin with the path is kept whole.
  return failure.starts_with(path + ": ") ? failure.substr(path.size() + 2) : failure;
}

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A header text as the screens show it, 30 characters wide.
std::string header_text(const RomText& text) {
  std::string shown(text.data(), text.size());
  // A NUL would end the text early where it is printed through c_str(); as a blank it also keeps
  // its place in the column.
  std::replace(shown.begin(), shown.end(), '\0', ' ');
  return cp437_to_utf8(shown);
}

std::string date_text(const ProgramFile& program) { return trimmed(header_text(program.date)); }

std::string band_text(const InitialData& initial) {
  // Only the low byte decides the band; any other value of it shows as "?".
  switch (initial.frequency_range & 0xFF) {
    case RANGE_UHF: return "UHF";
    case RANGE_VHF: return "VHF";
    default: return "?";
  }
}

// The channels RADIO CONFIGURATION counts: those of the group with an RX frequency.
int channel_count(const ProgramData& data) {
  if (data.group_count != 1) return 0;
  const auto channels = data.group.channels.begin();
  // The count comes from the program's data, so it is clamped to the array before it becomes an
  // end iterator.
  return static_cast<int>(std::count_if(channels, channels + std::clamp<int>(data.group.channel_count, 0, kChannelCount),
                                        [](const ChannelData& c) { return is_frequency_set(c.rx_frequency); }));
}

bool holds_text(const FileInfo& info, const std::string& wanted) {
  std::string folded_wanted = wanted;
  std::transform(folded_wanted.begin(), folded_wanted.end(), folded_wanted.begin(), upper);
  // Each header text is searched by itself, so wanted words cannot match across the end of one and
  // the start of the next. Both sides are folded, which makes the search ignore the case of ASCII
  // letters.
  for (const RomText* text : header_texts(info)) {
    std::string shown = header_text(*text);
    std::transform(shown.begin(), shown.end(), shown.begin(), upper);
    if (shown.find(folded_wanted) != std::string::npos) return true;
  }
  return false;
}

void print_json_line(ToolContext& context, const nlohmann::ordered_json& j) {
  std::fprintf(context.out, "%s\n", j.dump().c_str());
}

std::size_t name_width(const std::vector<const LibraryFile*>& files) {
  std::size_t width = 4;  // "FILE"
  for (const LibraryFile* file : files) width = std::max(width, file->name.size());
  return width;
}

// A program of the library against the program matched, both with the same
// serial number and date stamp (they tell the radio, not its settings).
struct Comparison {
  // The full number only while `counted` is true; otherwise just what had been found when the
  // comparison stopped.
  std::size_t differing = 0;
  std::vector<SheetDifference> first;
  bool counted = true;  // false: more differ than for the best files, so not all were counted
};

// How many settings differ for the best files so far, so that a program with
// more differences than the last of the best need not be drawn to its end.
class BestFiles {
 public:
  explicit BestFiles(std::size_t wanted) : wanted_(wanted) {}

  void add(std::size_t differing, std::size_t files) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Weighted by files, because the list shows files and not distinct programs. With 5 wanted and
    // 1 file at 0 differences, 2 at 3 and 4 at 7, the running sum is 1, 3, 7, so the limit becomes
    // 7.
    files_with_[differing] += files;
    std::size_t seen = 0;
    for (const auto& [count, with] : files_with_) {
      seen += with;
      if (seen >= wanted_) {
        limit_ = count;
        break;
      }
    }
  }

  // A program with more differences than this is not among the best.
  std::size_t limit() const { return limit_; }

 private:
  std::size_t wanted_;
  std::mutex mutex_;
  std::map<std::size_t, std::size_t> files_with_;  // differing settings -> files
  // Read by the workers without the mutex. Adding files can only lower it, so an outdated value is
  // too high at worst: it costs some extra drawing but never drops a program that belongs among
  // the best. Until enough files are counted it stays at the maximum, and nothing is cut short.
  std::atomic<std::size_t> limit_{std::numeric_limits<std::size_t>::max()};
};

// The serial number and date stamp of `from`, in the image and in the record.
void take_radio_identity(ProgramData& data, const ProgramData& from) {
  data.initial.serial_number = from.initial.serial_number;
  data.initial.date_stamp = from.initial.date_stamp;
  // The image must agree as well as the record, because run_match finds equal programs by their
  // image bytes and compare_with counts the bytes that differ.
  for (const layout::Register& r : {layout::kSerialNumber, layout::kDateStamp}) {
    for (std::size_t i = r.at; i < std::size_t{r.at} + r.bytes; ++i) data.image[i] = from.image[i];
  }
}

// Runs `work(i)` for every i below `count`, on every processor.
template <class Work>
void on_every_processor(std::size_t count, const Work& work) {
  // Each worker draws the next index from this counter, so every index is worked once and a slow
  // item holds up only its own worker. `work` runs on several threads at once and may write only
  // to what belongs to its index, unless it locks.
  std::atomic<std::size_t> next{0};
  const auto worker = [&] {
    for (std::size_t i = next++; i < count; i = next++) work(i);
  };
  // hardware_concurrency may return 0, hence the lower bound of 1; the inner max keeps the upper
  // bound from falling below it when `count` is 0. With 8 processors and 3 items there are 3
  // workers: two threads and the caller.
  const std::size_t workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, std::max<std::size_t>(count, 1));
  std::vector<std::thread> threads;
  for (std::size_t w = 1; w < workers; ++w) threads.emplace_back(worker);
  worker();
  for (std::thread& thread : threads) thread.join();
}

// Each distinct program (held by `files[i]` files) drawn by the screens and
// compared with the target screen by screen, until more settings differ than
// for the best files found: drawing the screens is what a match costs. The
// programs nearest in their bytes come first, so that the best are found early.
std::vector<Comparison> compare_with(const std::vector<const ProgramData*>& programs,
                                     const std::vector<std::size_t>& files, const ProgramData& target) {
  const std::vector<std::string_view> screens = program_sheet_screens();
  std::vector<std::vector<SheetSection>> target_screens;
  // The target's screens are drawn once here and then only read by all the workers.
  for (std::string_view screen : screens) target_screens.push_back(program_settings_part(target, nullptr, screen));
  std::vector<std::size_t> bytes_differing(programs.size());
  for (std::size_t i = 0; i < programs.size(); ++i) {
    const auto& bytes = programs[i]->image.bytes;
    // A cheap estimate that needs no drawing. It only sets the order of work; the ranking uses the
    // settings that differ.
    for (std::size_t a = 0; a < bytes.size(); ++a) bytes_differing[i] += bytes[a] != target.image.bytes[a];
  }
  std::vector<std::size_t> order(programs.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Sorts indexes, not programs: with 40, 0 and 12 bytes differing the order is 1, 2, 0.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return bytes_differing[a] < bytes_differing[b]; });

  BestFiles best(kMatchesShown);
  std::vector<Comparison> results(programs.size());
  on_every_processor(order.size(), [&](std::size_t n) {
    const std::size_t i = order[n];
    // Results stay at the program's own index, whatever the order of work, and each is written by
    // one worker only, so they need no lock.
    Comparison& result = results[i];
    for (std::size_t screen = 0; screen < screens.size(); ++screen) {
      // The library's file is "before", the radio "after", as diff FILE radio tells it.
      std::vector<SheetDifference> differences =
          compare_sheets(program_settings_part(*programs[i], nullptr, screens[screen]), target_screens[screen]);
      result.differing += differences.size();
      for (SheetDifference& d : differences) {
        if (result.first.size() < kDifferencesShown) result.first.push_back(std::move(d));
      }
      // Strictly greater, so a program that ties with the limit is still counted to its end and
      // can be listed. One that stops here is not added to `best`, since its number is incomplete.
      if (result.differing > best.limit()) {
        result.counted = false;
        return;
      }
    }
    best.add(result.differing, files[i]);
  });
  return results;
}

}  // namespace

// Returns false only when the folder itself cannot be walked, and then leaves `files` as it was. A
// file that cannot be read as a program does not fail the call; it stays in the list with its
// `problem` set.
bool read_library(const std::string& folder, bool recursive, const CalendarDate& today,
                  std::vector<LibraryFile>& files, std::string& failure) {
  const fs::path root(folder);
  std::vector<fs::path> paths;
  std::error_code error;
  const auto take = [&](const fs::directory_entry& entry) {
    // An entry whose type cannot be found out, such as a link to nothing, is passed over and does
    // not end the walk.
    std::error_code ignored;
    if (is_rom_name(entry.path()) && entry.is_regular_file(ignored)) paths.push_back(entry.path());
  };
  if (recursive) {
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
    // The error is tested before the iterator is used, so a failed start or step ends the loop and
    // is reported below; a list cut short is never returned as complete.
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) take(*it);
  } else {
    fs::directory_iterator it(root, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) take(*it);
  }
  if (error) {
    // Reasons are told in lower case, as every file failure of the tool.
    std::string reason = error.message();
    std::transform(reason.begin(), reason.end(), reason.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    failure = folder + ": " + reason;
    return false;
  }
  // Sorted by name before they are read: a program is too large to move about.
  std::vector<std::pair<std::string, fs::path>> named;
  // Names are relative to the folder with forward slashes on every system, so files in subfolders
  // stay distinct, as in "north/acme.ROM".
  for (const fs::path& path : paths) named.emplace_back(path.lexically_relative(root).generic_string(), path);
  std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return name_before(a.first, b.first); });
  // All places exist before the threads start, so each one fills its own element and the vector
  // never moves under them.
  files.assign(named.size(), LibraryFile{});
  on_every_processor(named.size(), [&](std::size_t i) {
    LibraryFile& file = files[i];
    file.name = named[i].first;
    file.path = named[i].second.string();
    std::string reason;
    if (!read_program_file(file.path, today, file.program, reason)) {
      file.problem = reason_of(reason, file.path);
    } else if (!is_this_radios_data(file.program.data.image)) {
      file.problem = "NOT KV570 DATA";
    }
  });
  return true;
}

ToolExit run_list(ToolContext& context, const ListOptions& options) {
  std::vector<LibraryFile> files;
  std::string failure;
  if (!read_library(options.folder, options.recursive, context.today, files, failure)) {
    report(context, failure);
    return TOOL_RADIO_OR_FILE_FAILED;
  }
  std::vector<const LibraryFile*> shown;
  for (const LibraryFile& file : files) {
    // A file with a problem has no header texts to search, so it is shown whatever the search
    // words are.
    if (options.grep.empty() || !file.problem.empty() || holds_text(file.program.data.file_info, options.grep)) {
      shown.push_back(&file);
    }
  }
  // By name they are already; files that are not programs have no date or serial and come last.
  const auto key = [&](const LibraryFile* file) {
    if (options.sort == LibrarySort::DATE) return date_text(file->program);
    return bcd_digits(file->program.data.initial.serial_number);
  };
  if (options.sort != LibrarySort::NAME) {
    // Files with a problem go last. Two of them compare as equal, and so do equal keys, and the
    // stable sort then keeps them in order of name. The keys are compared as text.
    std::stable_sort(shown.begin(), shown.end(), [&](const LibraryFile* a, const LibraryFile* b) {
      if (a->problem.empty() != b->problem.empty()) return a->problem.empty();
      return a->problem.empty() && key(a) < key(b);
    });
  }

  const int width = static_cast<int>(name_width(shown));
  if (!options.json) {
    std::fprintf(context.out, "%-*s  %-30s  %-10s  %-6s  %-3s  %-4s  %-8s  %s\n", width, "FILE", "NAME", "DATE",
                 "SERIAL", "LOT", "BAND", "CHANNELS", "SELCALL MENUS");
  }
  bool all_programs = true;
  for (const LibraryFile* file : shown) {
    const ProgramData& data = file->program.data;
    if (!file->problem.empty()) {
      all_programs = false;
      if (options.json) {
        print_json_line(context, {{"file", file->name}, {"not_a_program", file->problem}});
      } else {
        std::fprintf(context.out, "%-*s  not a program: %s\n", width, file->name.c_str(), file->problem.c_str());
      }
      continue;
    }
    if (options.json) {
      print_json_line(context, {{"file", file->name},
                                {"name", json_text(std::string_view(data.file_info.name.data(), kRomTextLength))},
                                {"file_date", date_text(file->program)},
                                {"serial", bcd_digits(data.initial.serial_number)},
                                {"lot", data.initial.lot_number},
                                {"band", band_text(data.initial)},
                                {"channels", channel_count(data)},
                                {"selcall_menus", data.selcall.selcall_menu_count}});
    } else {
      // The name has no width in its format because header_text already fills its column; printf
      // pads by bytes and would misplace the columns after a letter that takes several bytes in
      // UTF-8.
      std::fprintf(context.out, "%-*s  %s  %-10s  %-6s  %3d  %-4s  %8d  %d\n", width, file->name.c_str(),
                   header_text(data.file_info.name).c_str(), date_text(file->program).c_str(),
                   bcd_digits(data.initial.serial_number).c_str(), data.initial.lot_number,
                   band_text(data.initial).c_str(), channel_count(data), data.selcall.selcall_menu_count);
    }
  }
  // Files that are no programs change the exit code only under `strict`, and only those shown
  // count.
  return options.strict && !all_programs ? TOOL_DIFFERENT_OR_REFUSED : TOOL_DONE;
}

ToolExit run_match(ToolContext& context, const MatchOptions& options) {
  ProgramFile target;
  // Without a file to match, the radio is the target. It is loaded before the library, so a failed
  // load ends the command early.
  if (const ToolExit loaded = load_program_source(context, options.file.empty() ? kRadioWord : options.file, target);
      loaded != TOOL_DONE) {
    return loaded;
  }
  std::vector<LibraryFile> files;
  std::string failure;
  if (!read_library(options.folder, options.recursive, context.today, files, failure)) {
    report(context, failure);
    return TOOL_RADIO_OR_FILE_FAILED;
  }

  // Files with the same image but for the serial number and date stamp hold
  // the same settings: each such program is drawn and compared once.
  std::vector<const LibraryFile*> programs;
  std::vector<const LibraryFile*> not_programs;
  std::vector<std::size_t> program_of;  // for each of `programs`, its distinct program
  std::vector<const ProgramData*> distinct;
  // Keyed by the whole image rather than a hash, so only programs with exactly equal bytes are
  // merged.
  std::map<std::array<std::uint8_t, kImageSize>, std::size_t> by_image;
  for (LibraryFile& file : files) {
    std::error_code error;
    // The file being matched may lie in the library itself and would always be identical.
    // `equivalent` compares the files behind the paths, so another spelling or a link is
    // recognised too; if it fails, the file stays in.
    if (!options.file.empty() && fs::equivalent(file.path, options.file, error)) continue;
    if (!file.problem.empty()) {
      not_programs.push_back(&file);
      continue;
    }
    // Changes only the copy in memory, and must come before the lookup, or the same settings from
    // two radios would count as two programs.
    take_radio_identity(file.program.data, target.data);
    // For a known image try_emplace adds nothing and returns the earlier entry. Three files
    // holding programs A, B, A give `program_of` 0, 1, 0, and then `files_of` 2, 1.
    const auto [at, added] = by_image.try_emplace(file.program.data.image.bytes, distinct.size());
    if (added) distinct.push_back(&file.program.data);
    programs.push_back(&file);
    program_of.push_back(at->second);
  }
  std::vector<std::size_t> files_of(distinct.size());
  for (std::size_t program : program_of) ++files_of[program];
  const std::vector<Comparison> compared = compare_with(distinct, files_of, target.data);

  // Only those counted to the end can be among the best.
  std::vector<std::size_t> ranked;
  for (std::size_t i = 0; i < programs.size(); ++i) {
    if (compared[program_of[i]].counted) ranked.push_back(i);
  }
  // Stable, so files with equally many differences stay in order of name.
  std::stable_sort(ranked.begin(), ranked.end(), [&](std::size_t a, std::size_t b) {
    return compared[program_of[a]].differing < compared[program_of[b]].differing;
  });
  // Collected before the ranking is cut, so every identical file is named even when there are more
  // than the list shows. A program without differences never exceeds the limit, so none of them is
  // missing.
  std::vector<std::string> identical;
  for (std::size_t i : ranked) {
    if (compared[program_of[i]].differing == 0) identical.push_back(programs[i]->name);
  }
  if (ranked.size() > kMatchesShown) ranked.resize(kMatchesShown);

  if (options.json) {
    nlohmann::ordered_json j;
    j["identical"] = identical;
    j["programs"] = programs.size();
    j["matches"] = nlohmann::ordered_json::array();
    for (std::size_t i : ranked) {
      const ProgramData& data = programs[i]->program.data;
      const Comparison& c = compared[program_of[i]];
      nlohmann::ordered_json differences = nlohmann::ordered_json::array();
      for (const SheetDifference& d : c.first) {
        // A side that does not show the setting is given as null, which keeps it apart from one
        // that shows an empty text.
        differences.push_back({{"section", d.section},
                               {"label", d.label},
                               {"before", d.before_shown ? nlohmann::ordered_json(d.before) : nullptr},
                               {"after", d.after_shown ? nlohmann::ordered_json(d.after) : nullptr}});
      }
      j["matches"].push_back({{"file", programs[i]->name},
                              {"name", json_text(std::string_view(data.file_info.name.data(), kRomTextLength))},
                              {"settings_differing", c.differing},
                              {"first_differences", differences}});
    }
    j["not_programs"] = nlohmann::ordered_json::array();
    for (const LibraryFile* file : not_programs) {
      j["not_programs"].push_back({{"file", file->name}, {"reason", file->problem}});
    }
    std::fprintf(context.out, "%s\n", j.dump(2).c_str());
  } else {
    if (programs.empty()) {
      std::fprintf(context.out, "no programs in %s\n", options.folder.c_str());
    } else if (identical.empty()) {
      std::fprintf(context.out, "no program is identical; the nearest first\n");
    }
    for (const std::string& name : identical) std::fprintf(context.out, "identical to %s\n", name.c_str());
    if (!ranked.empty()) {
      std::vector<const LibraryFile*> best;
      for (std::size_t i : ranked) best.push_back(programs[i]);
      const int width = static_cast<int>(name_width(best));
      std::fprintf(context.out, "%8s  %-*s  %s\n", "SETTINGS", width, "FILE", "NAME");
      for (std::size_t i : ranked) {
        const Comparison& c = compared[program_of[i]];
        std::fprintf(context.out, "%8zu  %-*s  %s\n", c.differing, width, programs[i]->name.c_str(),
                     trimmed(header_text(programs[i]->program.data.file_info.name)).c_str());
        for (const SheetDifference& d : c.first) std::fprintf(context.out, "%10s%s\n", "", difference_text(d).c_str());
        // Only the first few differences were kept: with 12 differing and 3 kept, this prints "...
        // and 9 more".
        if (c.differing > c.first.size()) {
          std::fprintf(context.out, "%10s... and %zu more\n", "", c.differing - c.first.size());
        }
      }
    }
  }
  if (!not_programs.empty()) {
    // Goes to standard error, so the JSON on standard output stays whole.
    report(context, std::to_string(not_programs.size()) +
                        (not_programs.size() == 1 ? " file is not a program" : " files are not programs") +
                        " and not compared (list tells why)");
  }
  // Success means that an identical program was found; a folder without programs therefore ends
  // like one without a match.
  return identical.empty() ? TOOL_DIFFERENT_OR_REFUSED : TOOL_DONE;
}

}  // namespace kv570
