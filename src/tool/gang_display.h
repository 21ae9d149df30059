#pragma once

#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "tool/tool_commands.h"

namespace kv570 {

// The output of several radios worked at once: the messages, progress and
// early lines of each port's thread, one at a time. On a terminal the
// progress is one line per port, redrawn in place; otherwise a single line
// names the ports when the work starts.
class GangDisplay {
 public:
  GangDisplay(ToolContext& context, const char* work);
  GangDisplay(const GangDisplay&) = delete;
  GangDisplay& operator=(const GangDisplay&) = delete;

  void progress(std::size_t port, const char* what, int percent);
  // `text`, a whole line with its end, on `stream` (standard error or output).
  void message(std::FILE* stream, const std::string& text);
  // The progress lines stay as they are; what follows is written below them.
  void finish();

 private:
  void erase();
  void draw();

  ToolContext& context_;
  std::mutex turn_;
  std::vector<std::string> lines_;
  std::size_t width_ = 0;
  std::size_t drawn_ = 0;
  bool in_place_;
};

}  // namespace kv570
