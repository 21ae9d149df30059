#include "link/trace_file.h"

#include <cerrno>

#include "files/named_files.h"

namespace kv570 {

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
