#include "link/protocol.h"

#include <optional>

#include "codec/image_layout.h"

namespace kv570 {

namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";
// Longest reply line kept; a longer one is noise.
constexpr std::size_t kMaxReplyLine = 80;
// Reply positions of the data digits: three characters that are not examined come first.
constexpr std::size_t kReplyDataStart = 3;
constexpr std::size_t kBlockDigits = 2 * kBlockSize;

constexpr int kCommandPauseMs = 2;
constexpr int kReadBackPauseMs = 5;
constexpr int kRetryPauseMs = 500;

void append_hex(std::string& text, unsigned value, int digits) {
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) text += kHexDigits[(value >> shift) & 0x0F];
}

std::string command(std::string_view code, std::uint16_t address) {
  std::string text(1, kSoh);
  text += code;
  append_hex(text, address, 3);
  return text;
}

// Hex digits from the radio: up to 0x40 minus 0x30, above minus 55, low four bits.
std::uint8_t nibble_of(char c) {
  const auto code = static_cast<std::uint8_t>(c);
  return static_cast<std::uint8_t>((code <= 0x40 ? code - 0x30 : code - 55) & 0x0F);
}

bool open_port(RadioLink& link) {
  if (!link.port.open(link.open_failure)) return false;
  link.open_failure.clear();
  return true;
}

enum class Reply { Ack, Nak, Line, TimedOut, Overlong };

// What the radio sends after one command.
//
// A single-wire cable hears every character the PC sends, so after a command
// the line brings [the command itself, if the cable echoes] [the reply]. The
// echo may come late (USB adapters deliver in frames), and some cables do not
// echo at all, so it is recognised only as the complete command, character by
// character: no reply begins with the whole command (ACK and NAK are not SOH;
// a reply line has a digit where a read command has its CR, or its CR where
// the command has an address digit). Characters that matched until one
// differs are handed on as the start of the reply, so with a cable that does
// not echo nothing of a reply is lost, even when its first characters equal
// the command's.
class ReplyReader {
 public:
  ReplyReader(RadioLink& link, std::string_view sent)
      : link_(link), sent_(sent), deadline_(moment_of_tick(link.clock.tick_count() + kReplyTimeoutTicks)) {}

  bool next(std::uint8_t& c) {
    while (!echo_settled_) {
      std::uint8_t received = 0;
      if (!link_.port.receive(received, deadline_)) return false;
      held_ += static_cast<char>(received);
      if (received != static_cast<std::uint8_t>(sent_[held_.size() - 1])) {
        echo_settled_ = true;
      } else if (held_.size() == sent_.size()) {
        held_.clear();
        echo_settled_ = true;
      }
    }
    if (given_ < held_.size()) {
      c = static_cast<std::uint8_t>(held_[given_++]);
      return true;
    }
    return link_.port.receive(c, deadline_);
  }

  // ACK or NAK; other characters are ignored.
  Reply acknowledgement() {
    std::uint8_t c = 0;
    while (next(c)) {
      if (c == kAck) return Reply::Ack;
      if (c == kNak) return Reply::Nak;
    }
    return Reply::TimedOut;
  }

  // The characters up to and including CR.
  Reply line(std::string& text) {
    text.clear();
    std::uint8_t c = 0;
    while (next(c)) {
      if (c == kNak) return Reply::Nak;
      if (text.size() == kMaxReplyLine) return Reply::Overlong;
      text += static_cast<char>(c);
      if (c == static_cast<std::uint8_t>(kCr)) return Reply::Line;
    }
    return Reply::TimedOut;
  }

 private:
  RadioLink& link_;
  std::string_view sent_;
  Micros deadline_;
  std::string held_;
  std::size_t given_ = 0;
  bool echo_settled_ = false;
};

// Sends a command and ends it with the 2 ms pause; false when the line would not take it.
// Characters still waiting belong to nothing sent now and are dropped first.
bool send_command(RadioLink& link, std::string_view text) {
  link.port.discard_input();
  const bool sent = link.port.send(text, link.clock.now() + kSendLimit);
  link.clock.delay_ms(kCommandPauseMs);
  return sent;
}

// A read-block reply line: the 32 data digits, or false when it is too short to hold them.
bool block_digits(const std::string& line, std::string_view& digits) {
  // The line ends with CR after the digits.
  if (line.size() < kReplyDataStart + kBlockDigits + 1) return false;
  digits = std::string_view(line).substr(kReplyDataStart, kBlockDigits);
  return true;
}

// What a reply that is not the one awaited says about the attempt.
LinkFault fault_of(Reply reply) {
  switch (reply) {
    case Reply::Nak: return LinkFault::NAK;
    case Reply::TimedOut: return LinkFault::TIMED_OUT;
    default: return LinkFault::BAD_REPLY;
  }
}

// The 32 digits of a read-block reply; otherwise why there are none.
std::optional<LinkFault> read_block_digits(RadioLink& link, const std::string& text, std::string& line,
                                           std::string_view& digits) {
  if (!send_command(link, text)) return LinkFault::NOT_SENT;
  ReplyReader reader(link, text);
  const Reply reply = reader.line(line);
  if (reply != Reply::Line) return fault_of(reply);
  if (!block_digits(line, digits)) return LinkFault::BAD_REPLY;
  return std::nullopt;
}

// Tells the link's listener of a failed attempt.
void report_retry(RadioLink& link, std::string_view command, std::uint16_t address, int attempt, LinkFault fault) {
  if (link.retry_report) link.retry_report({command, address, attempt, fault, attempt == kLinkAttempts});
}

}  // namespace

void close_link(RadioLink& link) { link.port.close(); }

int block_percent(int block) { return block * 100 / static_cast<int>(kBlockCount - 1); }

std::string write_byte_command(std::uint16_t address, std::uint8_t value) {
  std::string text = command("110", address);
  append_hex(text, value, 2);
  return text + kCr;
}

std::string read_byte_command(std::uint16_t address) { return command("120", address) + kCr; }

std::string write_block_command(std::uint16_t address, const std::uint8_t* bytes) {
  std::string text = command("130", address);
  for (std::size_t i = 0; i < kBlockSize; ++i) append_hex(text, bytes[i], 2);
  return text + kCr;
}

std::string read_block_command(std::uint16_t address) { return command("140", address) + kCr; }

LinkResult read_radio_byte(RadioLink& link, std::uint16_t address, std::uint8_t& value) {
  if (!open_port(link)) return LINK_FAILED;
  link.clock.delay_ms(kCommandPauseMs);
  const std::string text = read_byte_command(address);
  for (int attempt = 1;; ++attempt) {
    LinkFault fault = LinkFault::NOT_SENT;
    if (send_command(link, text)) {
      ReplyReader reader(link, text);
      std::string line;
      const Reply reply = reader.line(line);
      // Two digits after the three characters that are not examined, then CR.
      if (reply == Reply::Line && line.size() >= kReplyDataStart + 3) {
        value = static_cast<std::uint8_t>(nibble_of(line[kReplyDataStart]) << 4 | nibble_of(line[kReplyDataStart + 1]));
        return LINK_DONE;
      }
      fault = reply == Reply::Line ? LinkFault::BAD_REPLY : fault_of(reply);
    }
    report_retry(link, "read byte", address, attempt, fault);
    if (attempt == kLinkAttempts) return LINK_FAILED;
    link.clock.delay_ms(kRetryPauseMs);
  }
}

LinkResult write_radio_byte(RadioLink& link, std::uint16_t address, std::uint8_t value) {
  if (!open_port(link)) return LINK_FAILED;
  link.clock.delay_ms(kCommandPauseMs);
  const std::string text = write_byte_command(address, value);
  for (int attempt = 1;; ++attempt) {
    LinkFault fault = LinkFault::NOT_SENT;
    if (send_command(link, text)) {
      ReplyReader reader(link, text);
      const Reply reply = reader.acknowledgement();
      if (reply == Reply::Ack) return LINK_DONE;
      fault = fault_of(reply);
    }
    report_retry(link, "write byte", address, attempt, fault);
    if (attempt == kLinkAttempts) return LINK_FAILED;
    link.clock.delay_ms(kRetryPauseMs);
  }
}

LinkResult read_image(RadioLink& link, EepromImage& image, const ProgressReport& progress) {
  if (!open_port(link)) return LINK_FAILED;
  for (std::size_t block = 0; block < kBlockCount; ++block) {
    const auto address = static_cast<std::uint16_t>(block * kBlockSize);
    const std::string text = read_block_command(address);
    for (int attempt = 1;; ++attempt) {
      link.clock.delay_ms(kCommandPauseMs);
      std::string first;
      std::string second;
      std::string_view first_digits;
      std::string_view second_digits;
      std::optional<LinkFault> fault = read_block_digits(link, text, first, first_digits);
      if (!fault) {
        link.clock.delay_ms(kReadBackPauseMs);
        fault = read_block_digits(link, text, second, second_digits);
      }
      if (!fault && first_digits != second_digits) fault = LinkFault::READINGS_DIFFER;
      if (!fault) {
        for (std::size_t i = 0; i < kBlockSize; ++i) {
          image[address + i] = static_cast<std::uint8_t>(nibble_of(first_digits[2 * i]) << 4 | nibble_of(first_digits[2 * i + 1]));
        }
        if (progress) progress(block_percent(static_cast<int>(block)));
        // Byte 14 reading erased means the radio's data cannot be read.
        if (image[layout::kModelCode.at] == layout::kErased) return LINK_FAILED;
        break;
      }
      report_retry(link, "read block", address, attempt, *fault);
      if (attempt == kLinkAttempts) return *fault == LinkFault::READINGS_DIFFER ? LINK_VERIFY_FAILED : LINK_FAILED;
      link.clock.delay_ms(kRetryPauseMs);
    }
  }
  return LINK_DONE;
}

BlockSet blocks_from(std::size_t first_block) {
  BlockSet blocks;
  for (std::size_t block = first_block; block < kBlockCount; ++block) blocks.set(block);
  return blocks;
}

LinkResult write_image(RadioLink& link, const EepromImage& image, bool full, const ProgressReport& progress) {
  // Normal mode leaves the factory's initial area as the radio has it.
  return write_blocks(link, image, blocks_from(full ? 0 : layout::kInitialAreaBlocks), progress);
}

LinkResult write_blocks(RadioLink& link, const EepromImage& image, const BlockSet& blocks, const ProgressReport& progress) {
  if (!open_port(link)) return LINK_FAILED;
  for (std::size_t block = 0; block < kBlockCount; ++block) {
    if (!blocks.test(block)) continue;
    const auto address = static_cast<std::uint16_t>(block * kBlockSize);
    const std::string write_text = write_block_command(address, &image.bytes[address]);
    const std::string read_text = read_block_command(address);
    // The digits just sent: after SOH and the command code with its address.
    const std::string_view sent_digits = std::string_view(write_text).substr(7, kBlockDigits);
    for (int attempt = 1;; ++attempt) {
      link.clock.delay_ms(kCommandPauseMs);
      std::optional<LinkFault> fault = LinkFault::NOT_SENT;
      if (send_command(link, write_text)) {
        ReplyReader reader(link, write_text);
        const Reply reply = reader.acknowledgement();
        fault = fault_of(reply);
        if (reply == Reply::Ack) {
          link.clock.delay_ms(kReadBackPauseMs);
          std::string line;
          std::string_view digits;
          fault = read_block_digits(link, read_text, line, digits);
          if (!fault && digits != sent_digits) fault = LinkFault::READ_BACK_DIFFERS;
        }
      }
      if (!fault) {
        if (progress) progress(block_percent(static_cast<int>(block)));
        break;
      }
      report_retry(link, "write block", address, attempt, *fault);
      if (attempt == kLinkAttempts) return *fault == LinkFault::READ_BACK_DIFFERS ? LINK_VERIFY_FAILED : LINK_FAILED;
      link.clock.delay_ms(kRetryPauseMs);
    }
  }
  return LINK_DONE;
}

std::string_view link_fault_text(LinkFault fault) {
  switch (fault) {
    case LinkFault::NOT_SENT: return "the line would not take the command";
    case LinkFault::TIMED_OUT: return "no reply within 12 ticks";
    case LinkFault::NAK: return "NAK";
    case LinkFault::BAD_REPLY: return "reply of the wrong length";
    case LinkFault::READINGS_DIFFER: return "the two readings differ";
    case LinkFault::READ_BACK_DIFFERS: return "read back different";
  }
  return "";
}

}  // namespace kv570
