#include "link/simulated_radio.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "link/protocol.h"

namespace kv570 {

namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

std::optional<unsigned> parse_hex(std::string_view digits) {
  unsigned value = 0;
  for (char c : digits) {
    unsigned nibble = 0;
    if (c >= '0' && c <= '9') {
      nibble = static_cast<unsigned>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      nibble = static_cast<unsigned>(c - 'A' + 10);
    } else if (c >= 'a' && c <= 'f') {
      nibble = static_cast<unsigned>(c - 'a' + 10);
    } else {
      return std::nullopt;
    }
    value = value << 4 | nibble;
  }
  return value;
}

void append_hex_byte(std::string& text, std::uint8_t value) {
  text += kHexDigits[value >> 4];
  text += kHexDigits[value & 0x0F];
}

bool faulty(const BlockFault& fault, int block, int count) { return fault.block == block && count <= fault.count; }

struct CommandShape {
  std::string_view code;
  std::size_t data_digits;
  std::size_t span;  // bytes addressed
};
constexpr CommandShape kCommands[] = {
    {"110", 2, 1},
    {"120", 0, 1},
    {"130", 2 * kBlockSize, kBlockSize},
    {"140", 0, kBlockSize},
};

constexpr Micros kMillisecond = 1000;
// The PC's pauses: 2 ms after every command, and before the next one 2 ms,
// 5 ms before the second reading of a block or the reading back of a block
// just written, and 500 ms before a command is sent again after a failed
// attempt (blocks then start again with their 2 ms).
constexpr Micros kAfterCommand = 2 * kMillisecond;
constexpr Micros kBeforeNext = 2 * kMillisecond;
constexpr Micros kBeforeReadBack = 5 * kMillisecond;
constexpr Micros kBeforeRetry = 500 * kMillisecond;
// The shortest reply time-out: 12 ticks counted from a tick count taken just
// before the next tick.
const Micros kShortestTimeOut = moment_of_tick(kReplyTimeoutTicks - 1) - 1;

// The block of a block command, or the byte (and whether it is read or
// written) of a byte command: a failed attempt is tried again on the same one.
std::string exchange_of(std::string_view text) {
  const auto address = text.size() >= 6 ? parse_hex(text.substr(3, 3)) : std::nullopt;
  if (!address) return std::string(text);
  const std::string_view code = text.substr(0, 3);
  if (code == "130" || code == "140") return "block " + std::to_string(*address / kBlockSize);
  return std::string(code) + " " + std::to_string(*address);
}

std::string milliseconds(Micros span) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(span) / 1000.0);
  return text;
}

// "least L, median M ms" of the spans; empty when there are none.
std::string least_and_median(std::vector<Micros> spans) {
  if (spans.empty()) return "none";
  std::sort(spans.begin(), spans.end());
  return "least " + milliseconds(spans.front()) + ", median " + milliseconds(spans[spans.size() / 2]) + " ms";
}

}  // namespace

void needed_pauses(PauseKind kind, bool block, bool answered, Micros& since_answer, Micros& since_command) {
  switch (kind) {
    case PauseKind::FIRST:
      since_answer = since_command = 0;
      return;
    case PauseKind::NEXT:
      since_answer = kBeforeNext;
      break;
    case PauseKind::READ_BACK:
      since_answer = kBeforeReadBack;
      break;
    case PauseKind::RETRY:
      since_answer = kBeforeRetry + (block ? kBeforeNext : 0);
      break;
  }
  // A command not answered was waited for until the reply timed out.
  since_command = kAfterCommand + (answered ? 0 : kShortestTimeOut) + since_answer;
}

std::string pause_summary(const std::vector<CommandPause>& pauses, int too_soon) {
  std::string text = std::to_string(pauses.size()) + " commands, " + std::to_string(too_soon) + " too soon";
  // The pauses in all: 2 ms before the first command, those before each of
  // the others, and the 2 ms after the last.
  Micros floor = pauses.empty() ? 0 : kBeforeNext + kAfterCommand;
  for (const auto& p : pauses) floor += p.needed_since_command;
  text += "; the PC's pauses add up to at least " + milliseconds(floor) + " ms\n";
  const struct {
    PauseKind kind;
    const char* name;
  } kinds[] = {
      {PauseKind::NEXT, "before the next block or byte (2 ms after the answer, 4 ms after the command)"},
      {PauseKind::READ_BACK, "before a second reading or a read-back (5 ms, 7 ms)"},
      {PauseKind::RETRY, "before a retry (500 ms, blocks 502 ms, after the answer)"},
  };
  for (const auto& k : kinds) {
    std::vector<Micros> after_answer;
    std::vector<Micros> after_command;
    for (const auto& p : pauses) {
      if (p.kind != k.kind) continue;
      if (p.answered_before) after_answer.push_back(p.since_answer);
      after_command.push_back(p.since_command);
    }
    text += k.name;
    text += ": " + std::to_string(after_command.size());
    if (!after_command.empty()) {
      text += "; after the answer " + least_and_median(after_answer) + "; after the command " +
              least_and_median(after_command);
    }
    text += "\n";
  }
  return text;
}

std::string SimulatedRadio::receive(char c, Micros moment) {
  if (c == kSoh) {
    command_.clear();
    in_command_ = true;
    command_start_ = moment;
    return {};
  }
  if (!in_command_) return {};
  if (c != kCr) {
    // A command never gets this long; the rest is noise until the next SOH.
    if (command_.size() > 64) in_command_ = false;
    command_ += c;
    return {};
  }
  in_command_ = false;
  const std::string exchange = exchange_of(command_);
  const CommandPause pause = measure(command_, exchange);
  pauses.push_back(pause);
  // Before any answer, the time is counted from the first command.
  if (!heard_any_) last_answer_end_ = command_start_;
  heard_any_ = true;
  last_command_end_ = moment;
  if (pause.too_soon) ++too_soon;
  const std::string answer =
      pause.too_soon && strict_pauses ? std::string(1, static_cast<char>(kNak)) : execute(command_);
  settle(exchange, command_, answer);
  unanswered_ = answer.empty() ? pause.needed_since_answer + kAfterCommand + kShortestTimeOut : 0;
  return answer;
}

CommandPause SimulatedRadio::measure(std::string_view text, const std::string& exchange) {
  CommandPause pause;
  if (!heard_any_) return pause;
  const bool same = exchange == exchange_;
  if (failed_ && same && failures_ < kLinkAttempts) {
    pause.kind = PauseKind::RETRY;
  } else if (pending_ != Pending::NOTHING && same && text.substr(0, 3) == "140") {
    pause.kind = PauseKind::READ_BACK;
  } else {
    pause.kind = PauseKind::NEXT;
  }
  pause.answered_before = answered_;
  pause.since_answer = command_start_ - last_answer_end_;
  pause.since_command = command_start_ - last_command_end_;
  needed_pauses(pause.kind, exchange.rfind("block ", 0) == 0, answered_, pause.needed_since_answer,
                pause.needed_since_command);
  pause.needed_since_answer += unanswered_;
  pause.too_soon = pause.since_answer < pause.needed_since_answer;
  return pause;
}

// Follows the exchange: what the PC sends next after this answer.
void SimulatedRadio::settle(const std::string& exchange, std::string_view text, const std::string& answer) {
  bool failed = answer.empty() || answer == std::string(1, static_cast<char>(kNak));
  const std::string_view code = text.substr(0, 3);
  Pending next = Pending::NOTHING;
  if (!failed && code == "140") {
    const std::string digits = answer.substr(3, 2 * kBlockSize);
    if (pending_ != Pending::NOTHING && exchange == exchange_) {
      failed = digits != expected_digits_;  // the two readings, or the read-back and the write, differ
    } else {
      next = Pending::SECOND_READING;
      expected_digits_ = digits;
    }
  } else if (!failed && code == "130") {
    next = Pending::READ_BACK;
    expected_digits_ = std::string(text.substr(6));
  }
  if (exchange != exchange_) failures_ = 0;
  if (failed) {
    failures_ = failures_ >= kLinkAttempts ? 1 : failures_ + 1;
  } else if (next == Pending::NOTHING) {
    failures_ = 0;  // the exchange is done
  }
  failed_ = failed;
  answered_ = !answer.empty();
  exchange_ = exchange;
  pending_ = failed ? Pending::NOTHING : next;
}

std::string SimulatedRadio::execute(std::string_view text) {
  const std::string nak(1, static_cast<char>(kNak));
  const std::string ack(1, static_cast<char>(kAck));
  const CommandShape* shape = nullptr;
  for (const auto& candidate : kCommands) {
    if (text.substr(0, 3) == candidate.code) shape = &candidate;
  }
  if (!shape || text.size() != 6 + shape->data_digits) return nak;
  const auto address = parse_hex(text.substr(3, 3));
  const auto data_text = text.substr(6);
  if (!address || *address + shape->span > kImageSize) return nak;

  const auto block = static_cast<std::size_t>(*address / kBlockSize);
  const int count = ++commands_on_block[block];
  if (faulty(faults.silent, static_cast<int>(block), count)) return {};
  if (faulty(faults.nak, static_cast<int>(block), count)) return nak;

  // A reply line repeats the first three characters of its command, then the data.
  std::string line(1, kSoh);
  line += text.substr(0, 2);
  if (shape->code == "120") {
    append_hex_byte(line, eeprom[*address]);
    return line + kCr;
  }
  if (shape->code == "140") {
    const int reads = ++block_reads_[block];
    for (std::size_t i = 0; i < kBlockSize; ++i) {
      std::uint8_t value = eeprom[*address + i];
      if (i == 0 && reads % 2 == 0 && faulty(faults.unstable, static_cast<int>(block), reads / 2)) value ^= 0x01;
      append_hex_byte(line, value);
    }
    return line + kCr;
  }
  std::array<std::uint8_t, kBlockSize> data{};
  for (std::size_t i = 0; i < shape->span; ++i) {
    const auto value = parse_hex(data_text.substr(2 * i, 2));
    if (!value) return nak;
    data[i] = static_cast<std::uint8_t>(*value);
  }
  if (shape->code == "110") {
    eeprom[*address] = data[0];
    ++byte_writes;
    return ack;
  }
  const int writes = ++block_writes[block];
  if (faulty(faults.bad_write, static_cast<int>(block), writes)) data[0] ^= 0x01;
  for (std::size_t i = 0; i < kBlockSize; ++i) eeprom[*address + i] = data[i];
  return ack;
}

void SimulatedRadioPort::inject(std::string_view characters) {
  for (char c : characters) incoming_.push_back({clock_.now(), static_cast<std::uint8_t>(c)});
}

bool SimulatedRadioPort::open(std::string& failure) {
  ++opens;
  if (!open_failure.empty()) {
    failure = open_failure;
    return false;
  }
  if (open_) {
    discard_input();
    return true;
  }
  open_ = true;
  discard_input();
  return true;
}

bool SimulatedRadioPort::send(std::string_view characters, Micros deadline) {
  if (!open_) return false;
  if (send_stalls) {
    clock_.sleep_until(deadline);
    return false;
  }
  const Micros sent = clock_.now();
  const Micros heard = sent + (echo ? echo_delay : 0);
  for (char c : characters) {
    if (echo) incoming_.push_back({heard, static_cast<std::uint8_t>(c)});
    const std::string answer = radio_.receive(c, sent);
    for (char r : answer) incoming_.push_back({heard + reply_delay, static_cast<std::uint8_t>(r)});
    if (!answer.empty()) radio_.answer_sent(heard + reply_delay);
  }
  return true;
}

bool SimulatedRadioPort::receive(std::uint8_t& character, Micros deadline) {
  if (!open_) return false;
  if (!incoming_.empty() && incoming_.front().moment <= std::max(deadline, clock_.now())) {
    clock_.sleep_until(incoming_.front().moment);
    character = incoming_.front().character;
    incoming_.pop_front();
    return true;
  }
  clock_.sleep_until(deadline);
  return false;
}

}  // namespace kv570
