#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "link/trace_port.h"

namespace kv570 {

// A protocol trace kept in a file. A write that fails (a full disk, the
// file-size limit) does not change the run: it is told once through `tell`,
// naming the file and the reason and that the trace is incomplete, and the
// rest of the trace is not written.
class TraceFile {
 public:
  using Teller = std::function<void(const std::string& text)>;
  TraceFile() = default;
  ~TraceFile() { close(); }
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;

  // Opens `path` as open_trace_file does; false with `failure` when it cannot.
  bool open(const std::string& path, Teller tell, std::string& failure);
  // Puts the trace of every character on `line` into `trace`, written to the
  // file a line each and brought to it as each operation closes the line.
  void start(std::optional<TracePort>& trace, Port& line, Clock& clock);
  bool incomplete() const { return !failure_.empty(); }
  // Brings the rest to the file and closes it; a failure not told yet is told.
  void close();

 private:
  void write_line(std::string_view text);
  void flush();
  void failed(int error);
  void tell_once();

  std::FILE* file_ = nullptr;
  std::string path_;
  Teller tell_;
  std::string failure_;
  bool told_ = false;
};

}  // namespace kv570
