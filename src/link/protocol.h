#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "data/program_data.h"
#include "link/clock.h"
#include "link/port.h"

namespace kv570 {

// Results of the exchanges with the radio.
enum LinkResult { LINK_DONE = 0, LINK_FAILED = -1, LINK_VERIFY_FAILED = -2 };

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

// The line to the radio for one operation. The exchanges open the port (or,
// when it is open, discard what is waiting); the operation closes it at its
// end with close_link. When the port cannot be opened the exchange fails at
// once and `open_failure` tells why; it is empty after a successful open.
struct RadioLink {
  Port& port;
  Clock& clock;
  std::string open_failure;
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

// One byte read from or written to the radio; 0 or LINK_FAILED.
int read_radio_byte(RadioLink& link, std::uint16_t address, std::uint8_t& value);
int write_radio_byte(RadioLink& link, std::uint16_t address, std::uint8_t value);

// All 128 blocks, each read twice until both readings agree. Blocks are stored
// as they are confirmed; a radio whose byte 14 reads 0xFF ends the read.
int read_image(RadioLink& link, EepromImage& image, const ProgressReport& progress);
// Blocks 0..127 (full) or 4..127, each read back and compared after writing.
int write_image(RadioLink& link, const EepromImage& image, bool full, const ProgressReport& progress);

}  // namespace kv570
