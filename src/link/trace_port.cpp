/*
 * Passes port operations on to the wrapped line and writes what happens as timed text lines. A
 * sent command is traced and then kept, so that the characters coming back can be compared with it
 * one by one. Matching ones are held until the whole command has returned, which makes them the
 * echo, or until something else happens, which makes them received data. Sending, discarding,
 * closing and retry notes therefore settle the held characters first, so that the lines stay in
 * order.
 */
#include "link/trace_port.h"

#include <cstdio>

namespace kv570 {

namespace {

constexpr const char* kControlNames[32] = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
    "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US",
};

}  // namespace

std::string trace_character(std::uint8_t character) {
  if (character < 32) return std::string("<") + kControlNames[character] + ">";
  if (character < 127) return std::string(1, static_cast<char>(character));
  char text[8];
  std::snprintf(text, sizeof text, "<x%02X>", character);
  return text;
}

TracePort::TracePort(Port& line, Clock& clock, LineWriter write_line, std::function<void()> flush)
    : line_(line), clock_(clock), write_line_(std::move(write_line)), flush_(std::move(flush)) {}

// Characters still held are written out here, so whatever the line writer refers to must still
// exist when the port is destroyed.
TracePort::~TracePort() { settle_echo(false); }

void TracePort::note(std::string_view text) {
  char moment[32];
  std::snprintf(moment, sizeof moment, "%12.3f ", static_cast<double>(clock_.now()) / 1000.0);
  text_.assign(moment);
  text_ += text;
  write_line_(text_);
}

void TracePort::character_line(Micros moment, const char* direction, std::uint8_t character) {
  char text[48];
  std::snprintf(text, sizeof text, "%12.3f %s ", static_cast<double>(moment) / 1000.0, direction);
  text_.assign(text);
  text_ += trace_character(character);
  write_line_(text_);
}

// The held characters were the echo of the command, or the start of the reply.
void TracePort::settle_echo(bool echo) {
  for (const Held& h : held_) character_line(h.moment, echo ? "echo" : "RX  ", h.character);
  held_.clear();
  awaiting_echo_ = false;
}

bool TracePort::open(std::string& failure) {
  const bool was_open = line_.is_open();
  const bool opened = line_.open(failure);
  if (!was_open) note(opened ? "open" : "open failed: " + failure);
  return opened;
}

void TracePort::discard_input() {
  settle_echo(false);
  line_.discard_input();
}

bool TracePort::send(std::string_view characters, Micros deadline) {
  settle_echo(false);
  // One time, taken before the line is asked to send, stands on all characters of the command.
  const Micros moment = clock_.now();
  for (char c : characters) character_line(moment, "TX  ", static_cast<std::uint8_t>(c));
  const bool sent = line_.send(characters, deadline);
  if (!sent) note("send failed");
  sent_.assign(characters);
  awaiting_echo_ = true;
  return sent;
}

bool TracePort::receive(std::uint8_t& character, Micros deadline) {
  if (!line_.receive(character, deadline)) {
    settle_echo(false);
    return false;
  }
  const Micros moment = clock_.now();
  // The number held is also the index of the next character expected. After "AB" is sent, an 'A'
  // is held; a 'B' then settles both as echo, while an 'X' settles the 'A' as RX and is itself
  // written as RX.
  if (awaiting_echo_ && held_.size() < sent_.size() && character == static_cast<std::uint8_t>(sent_[held_.size()])) {
    held_.push_back({moment, character});
    if (held_.size() == sent_.size()) settle_echo(true);
    return true;
  }
  settle_echo(false);
  character_line(moment, "RX  ", character);
  return true;
}

void TracePort::close() {
  settle_echo(false);
  // Noted before the close, while the line can still tell that it is open.
  if (line_.is_open()) note("close");
  line_.close();
  if (flush_) flush_();
}

RetryReport TracePort::retry_report() {
  return [this](const LinkRetry& retry) {
    settle_echo(false);
    char text[96];
    std::snprintf(text, sizeof text, "%s %s 0x%03X attempt %d of %d: ", retry.final ? "failed" : "retry ",
                  std::string(retry.command).c_str(), retry.address, retry.attempt, kLinkAttempts);
    note(std::string(text) + std::string(link_fault_text(retry.fault)));
  };
}

}  // namespace kv570
