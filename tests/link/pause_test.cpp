#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "link_fixture.h"

namespace kv570 {
namespace {

using testing::LinkFixture;

constexpr Micros kMs = 1000;

// Longer than the PC's pause after a command, so the pause after the answer binds.
constexpr Micros kAnswerTime = 3 * kMs;

// A command heard whole at `moment`, its answer sent kAnswerTime later.
std::string heard_at(SimulatedRadio& radio, const std::string& command, Micros moment) {
  std::string answer;
  for (char c : command) answer = radio.receive(c, moment);
  if (!answer.empty()) radio.answer_sent(moment + kAnswerTime);
  return answer;
}

const std::string kNakText(1, static_cast<char>(kNak));

// The least pause each rule allows, and one microsecond less.
TEST(StrictPausesTest, CommandSoonerThanItsPauseGetsNakAndIsCounted) {
  const std::string block0 = read_block_command(0);
  const std::string block1 = read_block_command(16);
  const std::string byte14 = read_byte_command(14);
  const struct {
    const char* name;
    std::function<void(SimulatedRadio&)> before;  // commands before the one checked, the last at 0
    std::string command;
    Micros pause;  // after the last answer
    Micros answered = kAnswerTime;  // the moment of the last answer
  } cases[] = {
      {"second reading", [&](SimulatedRadio& r) { heard_at(r, block0, 0); }, block0, 5 * kMs},
      {"next block", [&](SimulatedRadio& r) { heard_at(r, block0, -10 * kMs); heard_at(r, block0, 0); }, block1, 2 * kMs},
      {"read-back of a written block",
       [&](SimulatedRadio& r) { heard_at(r, write_block_command(0, &r.eeprom.bytes[0]), 0); }, block0, 5 * kMs},
      {"block again after NAK",
       [&](SimulatedRadio& r) { r.faults.nak = {0, 1}; heard_at(r, block0, 0); }, block0, 502 * kMs},
      {"block again after differing readings",
       [&](SimulatedRadio& r) { r.faults.unstable = {0, 1}; heard_at(r, block0, -10 * kMs); heard_at(r, block0, 0); },
       block0, 502 * kMs},
      {"byte again after NAK", [&](SimulatedRadio& r) { r.faults.nak = {0, 1}; heard_at(r, byte14, 0); }, byte14,
       500 * kMs},
      // The unanswered command 2 ms after the answer before it, 2 ms after
      // the command, the shortest time-out, then 502 ms.
      {"block again after no answer",
       [&](SimulatedRadio& r) { r.faults.silent = {0, 1}; heard_at(r, block1, -20 * kMs); heard_at(r, block0, 0); },
       block0, 2 * kMs + 2 * kMs + moment_of_tick(11) - 1 + 502 * kMs, -20 * kMs + kAnswerTime},
  };
  for (const auto& c : cases) {
    for (const Micros early : {Micros{0}, Micros{1}}) {
      SCOPED_TRACE(std::string(c.name) + (early ? ", 1 us early" : ", on time"));
      SimulatedRadio radio;
      radio.strict_pauses = true;
      c.before(radio);
      const int too_soon = radio.too_soon;
      const std::string answer = heard_at(radio, c.command, c.answered + c.pause - early);
      EXPECT_EQ(answer == kNakText, early == 1) << answer;
      EXPECT_EQ(radio.too_soon - too_soon, early);
      EXPECT_EQ(radio.pauses.back().too_soon, early == 1);
    }
  }
}

TEST(StrictPausesTest, AnsweredCommandIsJudgedFromItsAnswer) {
  // Answered 0.5 ms after the command, the next block 2 ms after the answer:
  // taken, and measured 2.5 ms after the command, where the PC keeps 2 + 2 ms.
  SimulatedRadio radio;
  radio.strict_pauses = true;
  heard_at(radio, read_block_command(0), -20 * kMs);
  for (char c : read_block_command(0)) radio.receive(c, 0);
  radio.answer_sent(kMs / 2);
  EXPECT_NE(heard_at(radio, read_block_command(16), kMs / 2 + 2 * kMs), kNakText);
  EXPECT_EQ(radio.too_soon, 0);
  EXPECT_EQ(radio.pauses.back().since_command, 2500);
  EXPECT_EQ(radio.pauses.back().needed_since_command, 4000);
}

// Every exchange of the link keeps its pauses against the strict radio, and
// the least pause of each kind is exactly the rule's: with an answer slower
// than the pause after a command the rule after the answer binds, with an
// answer at once the rule after the command.
TEST(StrictPausesTest, LinkKeepsEveryPauseExactly) {
  using Run = std::function<LinkResult(RadioLink&, EepromImage&)>;
  const Run read = [](RadioLink& l, EepromImage& i) { return read_image(l, i, nullptr); };
  const Run write = [](RadioLink& l, EepromImage& i) { return write_image(l, i, true, nullptr); };
  const Run bytes = [](RadioLink& l, EepromImage&) {
    std::uint8_t value = 0;
    if (read_radio_byte(l, 14, value) != LINK_DONE || write_radio_byte(l, 62, 2) != LINK_DONE) return LINK_FAILED;
    return read_radio_byte(l, 29, value);
  };
  const struct {
    const char* name;
    std::function<void(SimulatedRadio&)> fault;
    Run run;
    bool retries_after_an_answer;
  } cases[] = {
      {"read", [](SimulatedRadio&) {}, read, false},
      {"write", [](SimulatedRadio&) {}, write, false},
      {"read, NAK", [](SimulatedRadio& r) { r.faults.nak = {5, 3}; }, read, true},
      {"read, no answer", [](SimulatedRadio& r) { r.faults.silent = {5, 3}; }, read, false},
      {"read, readings differ", [](SimulatedRadio& r) { r.faults.unstable = {5, 3}; }, read, true},
      {"write, NAK", [](SimulatedRadio& r) { r.faults.nak = {10, 3}; }, write, true},
      {"write, no answer", [](SimulatedRadio& r) { r.faults.silent = {10, 3}; }, write, false},
      {"write, read back wrong", [](SimulatedRadio& r) { r.faults.bad_write = {10, 3}; }, write, true},
      {"bytes, NAK", [](SimulatedRadio& r) { r.faults.nak = {0, 3}; }, bytes, true},
  };
  for (const auto& c : cases) {
    for (const Micros reply_delay : {Micros{0}, 3 * kMs}) {
      SCOPED_TRACE(std::string(c.name) + ", answers after " + std::to_string(reply_delay) + " us");
      LinkFixture f;
      f.radio.eeprom = LinkFixture::pattern_image(2);
      f.port.reply_delay = reply_delay;
      c.fault(f.radio);
      EepromImage image = LinkFixture::pattern_image(4);
      ASSERT_EQ(c.run(f.link, image), LINK_DONE);
      EXPECT_EQ(f.radio.too_soon, 0);
      std::map<PauseKind, Micros> least;
      std::map<PauseKind, Micros> needed;
      for (const CommandPause& p : f.radio.pauses) {
        if (p.kind == PauseKind::FIRST || !p.answered_before) continue;
        const Micros pause = reply_delay == 0 ? p.since_command : p.since_answer;
        least[p.kind] = least.count(p.kind) ? std::min(least[p.kind], pause) : pause;
        needed[p.kind] = reply_delay == 0 ? p.needed_since_command : p.needed_since_answer;
      }
      EXPECT_EQ(least, needed);
      EXPECT_EQ(least.count(PauseKind::RETRY), c.retries_after_an_answer ? 1u : 0u);
    }
  }
}

// The fault of a clock whose waits return at once: every command comes too
// soon, so the read fails against the strict radio and tells why.
TEST(StrictPausesTest, LinkWhoseClockSkipsWaitsFails) {
  struct SkippingClock : VirtualClock {
    void sleep_until(Micros) override {}
  };
  SkippingClock clock;
  SimulatedRadio radio;
  radio.strict_pauses = true;
  SimulatedRadioPort port(radio, clock);
  RadioLink link{port, clock, {}, {}};
  EepromImage image{};
  EXPECT_EQ(read_image(link, image, nullptr), LINK_FAILED);
  EXPECT_GT(radio.too_soon, 0);
  EXPECT_EQ(pause_summary(radio.pauses, radio.too_soon)
                .rfind(std::to_string(radio.pauses.size()) + " commands, " + std::to_string(radio.too_soon) + " too soon",
                       0),
            0u);
}

TEST(StrictPausesTest, SummaryGivesTheLeastAndMedianOfEachKind) {
  std::vector<CommandPause> pauses(6);
  const struct {
    PauseKind kind;
    Micros since_answer;
    Micros since_command;
  } heard[] = {{PauseKind::FIRST, 0, 0},         {PauseKind::NEXT, 2100, 4300},      {PauseKind::NEXT, 2050, 4200},
               {PauseKind::NEXT, 2300, 4100},    {PauseKind::READ_BACK, 5200, 7400}, {PauseKind::READ_BACK, 5100, 7300}};
  for (std::size_t i = 0; i < pauses.size(); ++i) {
    pauses[i].kind = heard[i].kind;
    pauses[i].since_answer = heard[i].since_answer;
    pauses[i].since_command = heard[i].since_command;
    pauses[i].answered_before = i > 0;
    needed_pauses(heard[i].kind, true, true, pauses[i].needed_since_answer, pauses[i].needed_since_command);
  }
  EXPECT_EQ(pause_summary(pauses, 1),
            "6 commands, 1 too soon; the PC's pauses add up to at least 30.000 ms\n"
            "before the next block or byte (2 ms after the answer, 4 ms after the command): 3; after the answer "
            "least 2.050, median 2.100 ms; after the command least 4.100, median 4.200 ms\n"
            "before a second reading or a read-back (5 ms, 7 ms): 2; after the answer least 5.100, median 5.200 ms; "
            "after the command least 7.300, median 7.400 ms\n"
            "before a retry (500 ms, blocks 502 ms, after the answer): 0\n");
}

}  // namespace
}  // namespace kv570
