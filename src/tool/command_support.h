#pragma once

#include <condition_variable>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "data/program_data.h"
#include "files/named_files.h"
#include "link/protocol.h"
#include "tool/tool_commands.h"
#include "tool/tool_program_files.h"

// What the radio commands and the file commands of kv570-tool both need:
// the messages on standard error, the radio read as READ RADIO reads it (diff
// and match take the word "radio"), and program files loaded, locked and saved.
namespace kv570::commands {

// The words of a numbered message, as the tool prints them.
std::string words(int message);

// std::localtime, the same call on every system; the radios worked at once
// ask for it from their threads, which take turns.
std::tm local_time(std::time_t moment);

// A message on standard error; while several radios are worked, named by its port.
void report(ToolContext& context, const std::string& text);
// A line on standard output at once (a backup's name), between the ports' other output.
void print_now(ToolContext& context, const std::string& line);
// A link failure, or only the reason when the port could not be opened.
void report_link_failure(ToolContext& context, int message);

// The bar on standard error while a radio is read or written. It is drawn
// by a thread of its own, so that a slow console (Windows' is, a redraw
// costs tens of milliseconds under wine) never holds up the link's timing:
// the link only hands over the latest percentage, and each redraw shows the
// latest one that differs from what is shown.
class ProgressBar {
 public:
  ProgressBar(ToolContext& context, const char* what);
  ~ProgressBar() { finish(); }
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  ProgressReport report();
  void finish();

 private:
  void draw_until_finished();
  void draw(int percent);

  ToolContext& context_;
  const char* what_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<int> latest_;  // the percentage last reported
  bool finished_ = false;
  std::thread drawer_;
};

// Reads the radio as READ RADIO does: every block twice, then the checks of
// the image. Data that is not this radio's is taken only with `take_foreign`;
// otherwise the refusal ends with `refusal_hint`.
ToolExit read_radio(ToolContext& context, EepromImage& image, bool take_foreign,
                    std::string_view refusal_hint = " (--force takes it)");

// A program file; a failure is reported.
ToolExit load(ToolContext& context, const std::string& path, ProgramFile& program);
void warn_if_foreign(ToolContext& context, const std::string& path, const EepromImage& image);
// A program from a file, or from the radio for the word "radio".
ToolExit load_program_or_radio(ToolContext& context, const std::string& source, ProgramFile& program);

bool save_program(ToolContext& context, const std::string& path, const FileInfo& info, const EepromImage& image,
                  const ReplaceOptions& options = {});
// Takes the lock of the file a read-change-replace is about; another
// program changing it now makes this run change nothing.
ToolExit lock_for_change(ToolContext& context, const std::string& path, FileLock& lock);

bool trace_incomplete(const ToolContext& context);

}  // namespace kv570::commands
