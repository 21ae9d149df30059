#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "data/program_data.h"
#include "link/clock.h"
#include "link/port.h"

namespace kv570 {

// A fault on one block: `count` times, counted from the first command that
// addresses the block. A negative block is no fault.
struct BlockFault {
  int block = -1;
  int count = 0;
};

struct RadioFaults {
  BlockFault nak;        // commands on the block answered with NAK
  BlockFault silent;     // commands on the block not answered at all
  BlockFault unstable;   // every second read of the block answers altered data
  BlockFault bad_write;  // writes of the block store altered data
};

// The radio's side of the link: parses the four commands character by
// character and answers from its 2048-byte EEPROM, with fault switches.
class SimulatedRadio {
 public:
  SimulatedRadio() { eeprom.bytes.fill(0xFF); }

  // One character from the line; returns the radio's answer when it ends a command.
  std::string receive(char c);

  EepromImage eeprom;
  RadioFaults faults;
  // Commands seen per block, and block writes stored per block.
  std::array<int, kBlockCount> commands_on_block{};
  std::array<int, kBlockCount> block_writes{};
  int byte_writes = 0;

 private:
  std::string execute(std::string_view text);

  std::string command_;
  bool in_command_ = false;
  std::array<int, kBlockCount> block_reads_{};
};

// A built-in image of a factory-fresh radio of this model: the initial
// area of a new program (model code 0, step code 0, UHF, data type 2) and a
// new program's settings.
void make_factory_image(EepromImage& image);

// The simulated radio behind the Port interface, in virtual time: characters
// arrive at once (or after `reply_delay`), waiting advances the clock.
class SimulatedRadioPort : public Port {
 public:
  SimulatedRadioPort(SimulatedRadio& radio, VirtualClock& clock) : radio_(radio), clock_(clock) {}

  // The cable hears its own characters (single-wire cable), `echo_delay` late
  // (USB adapters deliver in frames); the radio's answer comes after the echo.
  bool echo = true;
  Micros echo_delay = 0;
  // The radio starts answering this long after a command.
  Micros reply_delay = 0;
  // What a device that cannot be opened reports on the entry line; empty opens.
  std::string open_failure;
  // Every send takes its full time limit and fails, as on a stuck line.
  bool send_stalls = false;
  int opens = 0;

  // Characters on the line that no command asked for.
  void inject(std::string_view characters);

  bool open(std::string& failure) override;
  bool is_open() const override { return open_; }
  void discard_input() override { incoming_.clear(); }
  bool send(std::string_view characters, Micros deadline) override;
  bool receive(std::uint8_t& character, Micros deadline) override;
  void close() override { open_ = false; }

 private:
  struct Arrival {
    Micros moment;
    std::uint8_t character;
  };
  SimulatedRadio& radio_;
  VirtualClock& clock_;
  std::deque<Arrival> incoming_;
  bool open_ = false;
};

}  // namespace kv570
