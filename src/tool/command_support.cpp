/*
 * Gives the tool's commands their shared steps: writing messages and progress, reading a radio
 * into an image, and loading, locking and replacing program files. Failures are reported here and
 * come back as a ToolExit or false, so a caller only passes the result on. When the context has a
 * display, messages and percentages go through it; otherwise they go straight to the streams, and
 * a ProgressBar draws from its own thread. That thread shares the latest percentage and the
 * finished flag with the link's thread under one mutex.
 */
#include "tool/command_support.h"

#include <algorithm>

#include "codec/codec.h"
#include "data/messages.h"
#include "files/rom_format.h"
#include "link/radio_operations.h"
#include "tool/gang_display.h"

namespace kv570::commands {

namespace {

// Whether a reading holds nothing but zeros, as a radio whose EEPROM does not answer may give.
bool all_zeros(const EepromImage& image) {
  return std::all_of(image.bytes.begin(), image.bytes.end(), [](std::uint8_t b) { return b == 0; });
}

}  // namespace

std::string words(int message) { return std::string(message_words(message)); }

std::tm local_time(std::time_t moment) {
  // std::localtime returns a pointer to storage shared by the whole process, so the lock must last
  // until the fields are copied into the return value. A moment it cannot convert gives a zeroed
  // std::tm.
  static std::mutex turns;
  const std::lock_guard<std::mutex> turn(turns);
  const std::tm* parts = std::localtime(&moment);
  return parts != nullptr ? *parts : std::tm{};
}

void report(ToolContext& context, const std::string& text) {
  // The whole line is built first and written in one call, so that lines from several ports do not
  // mix within a line. With the port name COM3 it begins "kv570-tool: COM3: ".
  const std::string line = "kv570-tool: " + (context.port_name.empty() ? "" : context.port_name + ": ") + text + "\n";
  if (context.display != nullptr) {
    context.display->message(context.err, line);
  } else {
    std::fputs(line.c_str(), context.err);
  }
}

void print_now(ToolContext& context, const std::string& line) {
  if (context.display != nullptr) {
    context.display->message(context.out, line);
  } else {
    std::fputs(line.c_str(), context.out);
    std::fflush(context.out);
  }
}

ProgressBar::ProgressBar(ToolContext& context, const char* what) : context_(context), what_(what) {
  // Without a bar, or with a display, no thread is started; report() and finish() use joinable()
  // to tell the cases apart.
  if (context_.progress_bar && context_.display == nullptr) drawer_ = std::thread([this] { draw_until_finished(); });
}

ProgressReport ProgressBar::report() {
  return [this](int percent) {
    if (context_.display != nullptr) {
      context_.display->progress(context_.port_index, what_, percent);
      return;
    }
    if (!drawer_.joinable()) return;
    {
      // The lock covers only the assignment, so the link waits for neither a redraw nor the
      // console. A percentage not yet drawn is simply overwritten.
      const std::lock_guard<std::mutex> lock(mutex_);
      latest_ = percent;
    }
    changed_.notify_one();
  };
}

void ProgressBar::finish() {
  // After the join the thread is no longer joinable, so the destructor may call this again after
  // an explicit finish().
  if (!drawer_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
  }
  changed_.notify_one();
  drawer_.join();
}

void ProgressBar::draw_until_finished() {
  std::optional<int> shown;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // Both sides are optional, so the first percentage differs from the empty `shown` and is
    // drawn, even when it is 0.
    changed_.wait(lock, [&] { return finished_ || latest_ != shown; });
    // Looked at before `finished_`, so a last percentage that arrives together with the finish is
    // still drawn before the loop ends.
    if (latest_ != shown) {
      shown = latest_;
      // Drawing happens unlocked, so a slow console cannot block report(). The loop then compares
      // again, as a newer percentage may have come meanwhile.
      lock.unlock();
      draw(*shown);
      lock.lock();
      continue;
    }
    if (finished_) break;
  }
  // Ends the bar's line so the next message starts on its own; a bar that drew nothing leaves no
  // empty line.
  if (shown) std::fputc('\n', context_.err);
}

void ProgressBar::draw(int percent) {
  constexpr int kWidth = 40;
  // Clamping keeps both repeat counts from going negative: 57 gives 57 * 40 / 100 = 22 signs and
  // 18 dots, and 130 gives 40 and none.
  const int filled = std::clamp(percent, 0, 100) * kWidth / 100;
  char figure[8];
  std::snprintf(figure, sizeof figure, "%3d%%", percent);
  // One write a redraw: an unbuffered stream (standard error on Windows)
  // would otherwise hand the console each character alone.
  const std::string line = "\r" + std::string(what_) + " [" + std::string(static_cast<std::size_t>(filled), '#') +
                           std::string(static_cast<std::size_t>(kWidth - filled), '.') + "] " + figure;
  std::fwrite(line.data(), 1, line.size(), context_.err);
  std::fflush(context_.err);
}

void report_link_failure(ToolContext& context, int message) {
  report(context, context.radio->open_failure.empty() ? "radio: " + words(message) : context.radio->open_failure);
}


ToolExit read_radio(ToolContext& context, EepromImage& image, bool take_foreign, std::string_view refusal_hint) {
  RadioLink& link = *context.radio;
  // Clears what the caller left in the image, so old contents cannot pass for data read now.
  image.bytes.fill(0xFF);
  LinkResult read = LINK_DONE;
  {
    // The block ends the bar before anything is reported, so a failure message does not land on
    // the bar's line.
    ProgressBar bar(context, "reading radio");
    read = read_image(link, image, bar.report());
  }
  close_link(link);
  if (read != LINK_DONE) {
    report_link_failure(context, read == LINK_VERIFY_FAILED ? msg::kVerifyError : msg::kEepromReadError);
    return TOOL_RADIO_OR_FILE_FAILED;
  }
  const ReadImageCheck check = check_read_image(image);
  if (check == READ_IMAGE_UNUSABLE) {
    report(context, "radio: " + words(msg::kEepromReadDataError));
    return TOOL_RADIO_OR_FILE_FAILED;
  }
  if (check == READ_IMAGE_FOREIGN) {
    const std::string what = all_zeros(image) ? "radio: reads as all zeros, *** WARNING  NOT KV570 DATA ***"
                                              : "radio: *** WARNING  NOT KV570 DATA ***";
    // With `take_foreign` the warning is still given, but the reading goes on to TOOL_DONE.
    report(context, what + (take_foreign ? std::string() : std::string(refusal_hint)));
    if (!take_foreign) return TOOL_DIFFERENT_OR_REFUSED;
  }
  return TOOL_DONE;
}

ToolExit load(ToolContext& context, const std::string& path, ProgramFile& program) {
  std::string failure;
  if (!read_program_file(path, context.today, program, failure)) {
    report(context, failure);
    return TOOL_RADIO_OR_FILE_FAILED;
  }
  return TOOL_DONE;
}

void warn_if_foreign(ToolContext& context, const std::string& path, const EepromImage& image) {
  if (!is_this_radios_data(image)) report(context, path + ": *** WARNING  NOT KV570 DATA ***");
}

ToolExit load_program_or_radio(ToolContext& context, const std::string& source, ProgramFile& program) {
  if (source != kRadioWord) {
    const ToolExit loaded = load(context, source, program);
    if (loaded == TOOL_DONE) warn_if_foreign(context, source, program.data.image);
    return loaded;
  }
  program.data = new_tool_program(context.today);
  program.date.fill(' ');
  const ToolExit read = read_radio(context, program.data.image, true);
  // Decoded only after a complete read; on failure the caller gets the exit code and must not use
  // the program.
  if (read == TOOL_DONE) decode_image(program.data.image, program.data);
  return read;
}

bool save_program(ToolContext& context, const std::string& path, const FileInfo& info, const EepromImage& image,
                  const ReplaceOptions& options) {
  std::string failure;
  if (!replace_file(path, write_rom_file(context.today, info, image), failure, options)) {
    report(context, failure);
    return false;
  }
  return true;
}

ToolExit lock_for_change(ToolContext& context, const std::string& path, FileLock& lock) {
  std::string failure;
  if (lock_file(path, lock, failure) == LOCK_HELD) return TOOL_DONE;
  report(context, failure);
  return TOOL_RADIO_OR_FILE_FAILED;
}

// A context without this callback counts as having no incomplete trace.
bool trace_incomplete(const ToolContext& context) { return context.trace_incomplete && context.trace_incomplete(); }

}  // namespace kv570::commands
