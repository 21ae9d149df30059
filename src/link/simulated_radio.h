#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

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

// What the PC does before a command, as the radio can tell from the line.
enum class PauseKind {
  FIRST,      // the first command heard: nothing before it
  NEXT,       // a new block, byte or operation: 2 ms after the reply
  READ_BACK,  // the second reading of a block, or the reading of a block just written: 5 ms
  RETRY,      // a command again after a failed answer: 500 ms (bytes), 502 ms (blocks)
};

// One command's pauses as the radio heard them, and the least the PC keeps.
// A command is judged by the time since the radio's last answer (or since
// the first command, before any answer): the simulator takes that moment
// before it hands the answer over and hears the command only once the PC has
// sent it, so no delay of its own can shorten the time it measures. The time
// since the end of the previous command is only measured: the simulator may
// read a command a little after the PC wrote it.
struct CommandPause {
  PauseKind kind = PauseKind::FIRST;
  Micros since_answer = 0;   // from the last character of the last answer to this command's first
  Micros since_command = 0;  // from the end of the previous command to this command's first character
  Micros needed_since_answer = 0;
  Micros needed_since_command = 0;
  bool answered_before = false;  // the previous command had an answer
  bool too_soon = false;
};

// The least pauses before a command of this kind after the command before
// it: after its answer, and after its end (`answered` when it had an answer,
// otherwise the PC waited for the reply time-out too); `block` for block commands.
void needed_pauses(PauseKind kind, bool block, bool answered, Micros& since_answer, Micros& since_command);

// The radio's side of the link: parses the four commands character by
// character and answers from its 2048-byte EEPROM, with fault switches.
// It measures the pauses before every command; with strict pauses it answers
// NAK to a command that comes sooner than the PC's pauses allow, without
// carrying it out.
class SimulatedRadio {
 public:
  SimulatedRadio() { eeprom.bytes.fill(0xFF); }

  // One character from the line, heard at `moment`; returns the radio's
  // answer when it ends a command.
  std::string receive(char c, Micros moment);
  // The last character of the answer just given left at `moment`.
  void answer_sent(Micros moment) { last_answer_end_ = moment; }

  EepromImage eeprom;
  RadioFaults faults;
  bool strict_pauses = false;
  // Commands seen per block, and block writes stored per block.
  std::array<int, kBlockCount> commands_on_block{};
  std::array<int, kBlockCount> block_writes{};
  int byte_writes = 0;
  // Every command's pauses, in order, and how many came too soon.
  std::vector<CommandPause> pauses;
  int too_soon = 0;

 private:
  // What the next command is expected to be, after the answer just given.
  enum class Pending { NOTHING, SECOND_READING, READ_BACK };

  std::string execute(std::string_view text);
  CommandPause measure(std::string_view text, const std::string& exchange);
  void settle(const std::string& exchange, std::string_view text, const std::string& answer);

  std::string command_;
  bool in_command_ = false;
  Micros command_start_ = 0;
  std::array<int, kBlockCount> block_reads_{};

  // For the pause checks.
  bool heard_any_ = false;
  bool answered_ = false;
  Micros last_answer_end_ = 0;
  Micros last_command_end_ = 0;
  // The least time from the last answer to the end of the reply time-out of
  // the commands not answered since.
  Micros unanswered_ = 0;
  std::string exchange_;  // the block or byte the last command addressed
  int failures_ = 0;      // failed answers in a row on that exchange
  bool failed_ = false;   // the last answer failed the attempt
  Pending pending_ = Pending::NOTHING;
  std::string expected_digits_;  // what the second reading or the read-back should answer
};

// A few lines for the end of a run: commands, how many came too soon, and the
// least and median pauses of each kind.
std::string pause_summary(const std::vector<CommandPause>& pauses, int too_soon);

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
