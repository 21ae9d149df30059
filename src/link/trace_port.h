#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "link/port.h"
#include "link/protocol.h"

namespace kv570 {

// The protocol trace for cable trouble: every character sent and received,
// with its time in milliseconds and its direction, control characters named
// ("<SOH>", "<ACK>", "<NAK>", "<CR>"), the cable's echo marked as echo, and
// each retry with its reason. Lines go to `write_line` (without line end);
// where they are kept is the caller's business.
class TracePort : public Port {
 public:
  using LineWriter = std::function<void(std::string_view line)>;
  // `flush`, when given, runs as the line is closed at the end of each operation.
  TracePort(Port& line, Clock& clock, LineWriter write_line, std::function<void()> flush = {});
  ~TracePort() override;
  TracePort(const TracePort&) = delete;
  TracePort& operator=(const TracePort&) = delete;

  bool open(std::string& failure) override;
  bool is_open() const override { return line_.is_open(); }
  void discard_input() override;
  bool send(std::string_view characters, Micros deadline) override;
  bool receive(std::uint8_t& character, Micros deadline) override;
  void close() override;

  // The listener for RadioLink::retry_report.
  RetryReport retry_report();

 private:
  struct Held {
    Micros moment;
    std::uint8_t character;
  };
  void note(std::string_view text);
  void character_line(Micros moment, const char* direction, std::uint8_t character);
  void settle_echo(bool echo);

  Port& line_;
  Clock& clock_;
  LineWriter write_line_;
  std::function<void()> flush_;
  // The command last sent and what of it has come back so far: an echo is
  // only known once it is complete, so the characters are held till then.
  std::string sent_;
  std::vector<Held> held_;
  bool awaiting_echo_ = false;
  std::string text_;
};

// A character as the trace shows it: printable ASCII as it is, control characters by name, others as <xHH>.
std::string trace_character(std::uint8_t character);

}  // namespace kv570
