#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "data/program_data.h"
#include "link/clock.h"
#include "link/port.h"

namespace kv570 {

// Results of the exchanges with the radio. The names are brought into the
// namespace so that call sites read LINK_DONE; they stay of their own type.
enum class [[nodiscard]] LinkResult : std::uint8_t {
  LINK_DONE,
  LINK_FAILED,         // the port would not open, or a command failed every try
  LINK_VERIFY_FAILED,  // the readings of a block, or a block and its read-back, differed every try
};
using enum LinkResult;

inline constexpr char kSoh = 0x01;
inline constexpr char kCr = 0x0D;
inline constexpr std::uint8_t kAck = 0x06;
inline constexpr std::uint8_t kNak = 0x15;

// Tries of one command or block before the exchange fails.
inline constexpr int kLinkAttempts = 4;
// A reply has timed out when this many ticks passed with no character waiting.
inline constexpr std::uint32_t kReplyTimeoutTicks = 12;
// The longest a write to the line may take before it counts as a failed attempt.
inline constexpr Micros kSendLimit = kSecond;

// Why one attempt of an exchange failed.
enum class LinkFault {
  NOT_SENT,           // the line would not take the command
  TIMED_OUT,          // no reply, or the reply stopped, for 12 ticks
  NAK,                // the radio refused the command
  BAD_REPLY,          // a reply line too short or too long for the command
  READINGS_DIFFER,    // the two readings of a block disagree
  READ_BACK_DIFFERS,  // a written block reads back other bytes
};
std::string_view link_fault_text(LinkFault fault);

// One failed attempt: the command, its address, the attempt (1 to 4) and
// whether the exchange gives up with it.
struct LinkRetry {
  std::string_view command;  // "read byte", "write byte", "read block", "write block"
  std::uint16_t address;
  int attempt;
  LinkFault fault;
  bool final;
};
using RetryReport = std::function<void(const LinkRetry&)>;

// The line to the radio for one operation. The exchanges open the port (or,
// when it is open, discard what is waiting); the operation closes it at its
// end with close_link. When the port cannot be opened the exchange fails at
// once and `open_failure` tells why; it is empty after a successful open.
// `retry_report`, when set, hears of every failed attempt.
struct RadioLink {
  Port& port;
  Clock& clock;
  std::string open_failure;
  RetryReport retry_report;
};

void close_link(RadioLink& link);

// Reports the percentage done after each block.
using ProgressReport = std::function<void(int percent)>;
// The integer part of block / 127 x 100.
int block_percent(int block);

// The command texts, SOH to CR, addresses and data in upper-case hexadecimal.
std::string write_byte_command(std::uint16_t address, std::uint8_t value);
std::string read_byte_command(std::uint16_t address);
std::string write_block_command(std::uint16_t address, const std::uint8_t* bytes);
std::string read_block_command(std::uint16_t address);

// One byte read from or written to the radio: LINK_DONE or LINK_FAILED.
LinkResult read_radio_byte(RadioLink& link, std::uint16_t address, std::uint8_t& value);
LinkResult write_radio_byte(RadioLink& link, std::uint16_t address, std::uint8_t value);

// All 128 blocks, each read twice until both readings agree. Blocks are stored
// as they are confirmed; a radio whose model code byte reads 0xFF ends the read.
LinkResult read_image(RadioLink& link, EepromImage& image, const ProgressReport& progress);
// All blocks (full) or those after the initial area, each read back and compared after writing.
LinkResult write_image(RadioLink& link, const EepromImage& image, bool full, const ProgressReport& progress);

// A choice of blocks, by block number.
using BlockSet = std::bitset<kBlockCount>;
// The blocks `first_block`..127.
BlockSet blocks_from(std::size_t first_block);
// The chosen blocks in order, each written and read back as write_image does.
LinkResult write_blocks(RadioLink& link, const EepromImage& image, const BlockSet& blocks, const ProgressReport& progress);

}  // namespace kv570
