/*
 * Keeps a block of progress lines at the bottom of the terminal while several threads report.
 * progress and message take the mutex, erase the block, write and draw it again; erase and draw
 * rely on their caller holding it. drawn_ tells how many lines stand on the screen.
 */
#include "tool/gang_display.h"

#include <algorithm>

#include "platform/platform.h"

namespace kv570 {

GangDisplay::GangDisplay(ToolContext& context, const char* work)
    : context_(context), lines_(context.ports.size()), in_place_(context.progress_bar && cursor_moves(context.err)) {
  for (const RadioPort& port : context.ports) width_ = std::max(width_, port.device.size());
  if (in_place_) return;
  std::string names;
  for (const RadioPort& port : context.ports) names += (names.empty() ? "" : ", ") + port.device;
  std::fprintf(context.err, "kv570-tool: %s %zu radios at once on %s\n", work, context.ports.size(), names.c_str());
  std::fflush(context.err);
}

void GangDisplay::progress(std::size_t port, const char* what, int percent) {
  if (!in_place_) return;
  constexpr int kWidth = 30;
  // Whole cells only, rounded down: 50 percent fills 15 of 30, and 99 percent fills 29.
  const int filled = std::clamp(percent, 0, 100) * kWidth / 100;
  char line[160];
  std::snprintf(line, sizeof line, "%-*s  %s [%s%s] %3d%%", static_cast<int>(width_),
                context_.ports[port].device.c_str(), what, std::string(static_cast<std::size_t>(filled), '#').c_str(),
                std::string(static_cast<std::size_t>(kWidth - filled), '.').c_str(), percent);
  const std::lock_guard<std::mutex> turn(turn_);
  // An unchanged line is not redrawn, which spares the terminal flicker when reports come often.
  if (lines_[port] == line) return;
  lines_[port] = line;
  erase();
  draw();
}

void GangDisplay::message(std::FILE* stream, const std::string& text) {
  const std::lock_guard<std::mutex> turn(turn_);
  erase();
  std::fputs(text.c_str(), stream);
  std::fflush(stream);
  draw();
}

void GangDisplay::finish() {
  const std::lock_guard<std::mutex> turn(turn_);
  // With no lines counted as drawn, the next erase leaves the block standing, and the emptied
  // texts keep draw from repeating it.
  drawn_ = 0;
  std::fill(lines_.begin(), lines_.end(), std::string());
}

void GangDisplay::erase() {
  if (drawn_ == 0) return;
  // Moves up over the block and clears to the end of the screen. A count of 0 would still move up
  // one line on common terminals, hence the return above.
  std::fprintf(context_.err, "\r\x1b[%zuA\x1b[J", drawn_);
  drawn_ = 0;
}

void GangDisplay::draw() {
  if (!in_place_ || std::all_of(lines_.begin(), lines_.end(), [](const std::string& l) { return l.empty(); })) {
    return;
  }
  for (const std::string& line : lines_) std::fprintf(context_.err, "%s\n", line.c_str());
  std::fflush(context_.err);
  drawn_ = lines_.size();
}

}  // namespace kv570
