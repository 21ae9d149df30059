#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "link/clock.h"

namespace kv570 {

// The serial line to the radio. Deadlines are moments of the clock the port was made with.
class Port {
 public:
  virtual ~Port() = default;

  // Opens the line for this program alone, 9600 baud 8N1, DTR on, RTS off, and
  // discards what was waiting. On failure `failure` names the device and the
  // system's reason, ready for the entry line.
  virtual bool open(std::string& failure) = 0;
  virtual bool is_open() const = 0;
  // Drops every received character not read yet.
  virtual void discard_input() = 0;
  // Puts the characters on the line; false when that fails or is not done by `deadline`.
  virtual bool send(std::string_view characters, Micros deadline) = 0;
  // The next received character; false when none has come by `deadline` or the line failed.
  virtual bool receive(std::uint8_t& character, Micros deadline) = 0;
  virtual void close() = 0;
};

}  // namespace kv570
