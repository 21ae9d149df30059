#include "link/simulated_radio.h"

#include <algorithm>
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

}  // namespace

std::string SimulatedRadio::receive(char c) {
  if (c == kSoh) {
    command_.clear();
    in_command_ = true;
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
  return execute(command_);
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
  const Micros heard = clock_.now() + (echo ? echo_delay : 0);
  for (char c : characters) {
    if (echo) incoming_.push_back({heard, static_cast<std::uint8_t>(c)});
    for (char r : radio_.receive(c)) incoming_.push_back({heard + reply_delay, static_cast<std::uint8_t>(r)});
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
