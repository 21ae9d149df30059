#include "link/protocol.h"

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

enum class Reply { Ack, Nak, Line, Failed };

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
    return Reply::Failed;
  }

  // The characters up to and including CR.
  Reply line(std::string& text) {
    text.clear();
    std::uint8_t c = 0;
    while (next(c)) {
      if (c == kNak) return Reply::Nak;
      if (text.size() == kMaxReplyLine) return Reply::Failed;
      text += static_cast<char>(c);
      if (c == static_cast<std::uint8_t>(kCr)) return Reply::Line;
    }
    return Reply::Failed;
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

// The 32-digit reply of a read-block command.
Reply read_block_reply(RadioLink& link, const std::string& text, std::string& line) {
  if (!send_command(link, text)) return Reply::Failed;
  ReplyReader reader(link, text);
  return reader.line(line);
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

int read_radio_byte(RadioLink& link, std::uint16_t address, std::uint8_t& value) {
  if (!open_port(link)) return LINK_FAILED;
  link.clock.delay_ms(kCommandPauseMs);
  const std::string text = read_byte_command(address);
  for (int failures = 1;; ++failures) {
    std::string line;
    if (send_command(link, text)) {
      ReplyReader reader(link, text);
      // Two digits after the three characters that are not examined, then CR.
      if (reader.line(line) == Reply::Line && line.size() >= kReplyDataStart + 3) {
        value = static_cast<std::uint8_t>(nibble_of(line[kReplyDataStart]) << 4 | nibble_of(line[kReplyDataStart + 1]));
        return LINK_DONE;
      }
    }
    if (failures == kLinkAttempts) return LINK_FAILED;
    link.clock.delay_ms(kRetryPauseMs);
  }
}

int write_radio_byte(RadioLink& link, std::uint16_t address, std::uint8_t value) {
  if (!open_port(link)) return LINK_FAILED;
  link.clock.delay_ms(kCommandPauseMs);
  const std::string text = write_byte_command(address, value);
  for (int failures = 1;; ++failures) {
    if (send_command(link, text)) {
      ReplyReader reader(link, text);
      if (reader.acknowledgement() == Reply::Ack) return LINK_DONE;
    }
    if (failures == kLinkAttempts) return LINK_FAILED;
    link.clock.delay_ms(kRetryPauseMs);
  }
}

int read_image(RadioLink& link, EepromImage& image, const ProgressReport& progress) {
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
      bool answered = read_block_reply(link, text, first) == Reply::Line && block_digits(first, first_digits);
      if (answered) {
        link.clock.delay_ms(kReadBackPauseMs);
        answered = read_block_reply(link, text, second) == Reply::Line && block_digits(second, second_digits);
      }
      if (answered && first_digits == second_digits) {
        for (std::size_t i = 0; i < kBlockSize; ++i) {
          image[address + i] = static_cast<std::uint8_t>(nibble_of(first_digits[2 * i]) << 4 | nibble_of(first_digits[2 * i + 1]));
        }
        if (progress) progress(block_percent(static_cast<int>(block)));
        // Byte 14 reading erased means the radio's data cannot be read.
        if (image[layout::kModelCode] == layout::kErased) return LINK_FAILED;
        break;
      }
      if (attempt == kLinkAttempts) return answered ? LINK_VERIFY_FAILED : LINK_FAILED;
      link.clock.delay_ms(kRetryPauseMs);
    }
  }
  return LINK_DONE;
}

int write_image(RadioLink& link, const EepromImage& image, bool full, const ProgressReport& progress) {
  if (!open_port(link)) return LINK_FAILED;
  // Normal mode leaves the factory area, blocks 0..3, as the radio has it.
  const std::size_t first_block = full ? 0 : 4;
  for (std::size_t block = first_block; block < kBlockCount; ++block) {
    const auto address = static_cast<std::uint16_t>(block * kBlockSize);
    const std::string write_text = write_block_command(address, &image.bytes[address]);
    const std::string read_text = read_block_command(address);
    // The digits just sent: after SOH and the command code with its address.
    const std::string_view sent_digits = std::string_view(write_text).substr(7, kBlockDigits);
    for (int failures = 1;; ++failures) {
      link.clock.delay_ms(kCommandPauseMs);
      bool answered = false;
      bool verified = false;
      if (send_command(link, write_text)) {
        ReplyReader reader(link, write_text);
        if (reader.acknowledgement() == Reply::Ack) {
          link.clock.delay_ms(kReadBackPauseMs);
          std::string line;
          std::string_view digits;
          answered = read_block_reply(link, read_text, line) == Reply::Line && block_digits(line, digits);
          verified = answered && digits == sent_digits;
        }
      }
      if (verified) {
        if (progress) progress(block_percent(static_cast<int>(block)));
        break;
      }
      if (failures == kLinkAttempts) return answered ? LINK_VERIFY_FAILED : LINK_FAILED;
      link.clock.delay_ms(kRetryPauseMs);
    }
  }
  return LINK_DONE;
}

}  // namespace kv570
