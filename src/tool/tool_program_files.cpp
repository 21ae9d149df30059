#include "tool/tool_files.h"

#include <cerrno>
#include <cstdio>

#include "codec/codec.h"
#include "data/defaults.h"

namespace kv570 {

ProgramData new_tool_program(const CalendarDate& today) {
  ProgramData data{};
  set_new_program_counts(data);
  make_initial_defaults(data, today);
  make_program_defaults(data);
  data.image.bytes.fill(0xFF);
  for (RomText* text : header_texts(data.file_info)) text->fill(' ');
  return data;
}

bool read_program_file(const std::string& path, const CalendarDate& today, ProgramFile& program, std::string& failure) {
  std::string contents;
  if (!read_small_file(path, kRomFileMaxSize, contents, failure)) return false;
  program.data = new_tool_program(today);
  program.date.fill(' ');
  if (read_rom_file(contents, program.date, program.data.file_info, program.data.image) != ROM_READ_OK) {
    failure = path + ": not a readable .ROM program file";
    return false;
  }
  decode_image(program.data.image, program.data);
  return true;
}

std::string backup_file_name(unsigned long serial_number, const std::tm& moment, int attempt) {
  char name[64];
  std::snprintf(name, sizeof name, "KV570-%06lu-%04d%02d%02d-%02d%02d%02d", serial_number % 1000000,
                moment.tm_year + 1900, moment.tm_mon + 1, moment.tm_mday, moment.tm_hour, moment.tm_min, moment.tm_sec);
  std::string text = name;
  if (attempt > 1) text += "-" + std::to_string(attempt);
  return text + ".ROM";
}

bool TraceFile::open(const std::string& path, Teller tell, std::string& failure) {
  close();
  file_ = open_trace_file(path, failure);
  if (file_ == nullptr) return false;
  path_ = path;
  tell_ = std::move(tell);
  failure_.clear();
  told_ = false;
  return true;
}

void TraceFile::start(std::optional<TracePort>& trace, Port& line, Clock& clock) {
  trace.emplace(
      line, clock, [this](std::string_view text) { write_line(text); }, [this] { flush(); });
}

void TraceFile::write_line(std::string_view text) {
  // Past a failure nothing more is written: a trace with a hole would mislead.
  if (file_ == nullptr || incomplete()) return;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fputc('\n', file_) == EOF) failed(errno);
}

// Told here, as an operation ends, rather than where the write failed: then
// no progress bar is being drawn.
void TraceFile::flush() {
  if (file_ == nullptr) return;
  if (!incomplete() && std::fflush(file_) != 0) failed(errno);
  tell_once();
}

void TraceFile::close() {
  if (file_ == nullptr) return;
  flush();
  if (std::fclose(file_) != 0 && !incomplete()) failed(errno);
  file_ = nullptr;
  tell_once();
}

void TraceFile::tell_once() {
  if (!incomplete() || told_) return;
  told_ = true;
  if (tell_) tell_(failure_);
}

void TraceFile::failed(int error) {
  failure_ = path_ + ": " + file_error_reason(error == 0 ? EIO : error) + "; the trace is incomplete";
}

}  // namespace kv570
