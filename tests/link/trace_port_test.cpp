/*
 * Drives a radio link against a simulated radio with planted faults and compares what the link
 * tells about its work, first through the retry callback, then as the lines of a trace port. The
 * trace port stands between the link and the fixture's port, stamps the traffic with the fixture's
 * clock and takes the retries into the same list of lines. Callback and line sink both write into
 * local vectors, so these must live as long as the link uses them.
 */
#include "link/trace_port.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/link_fixture.h"
#include "link/radio_operations.h"

namespace kv570 {
namespace {

using testing::LinkFixture;

// Each failed attempt is told with its command, address, attempt and reason.
TEST(RetryReportTest, EveryFailedAttemptIsToldWithItsReason) {
  struct Told {
    std::string command;
    std::uint16_t address;
    int attempt;
    LinkFault fault;
    bool final;
    bool operator==(const Told&) const = default;
  };
  // A fault pair is a block index and a count: {5, 2} spoils block 5 twice, and 5 * 16 = 0x050 is
  // the address told. An exchange that recovers has no final record; with {0, 4} the fourth
  // attempt is the last one and is told as final.
  const struct {
    const char* name;
    void (*arrange)(SimulatedRadio&);
    bool write;
    std::vector<Told> told;
  } cases[] = {
      {"read, NAK twice", [](SimulatedRadio& r) { r.faults.nak = {5, 2}; }, false,
       {{"read block", 0x050, 1, LinkFault::NAK, false}, {"read block", 0x050, 2, LinkFault::NAK, false}}},
      {"read, readings differ once", [](SimulatedRadio& r) { r.faults.unstable = {3, 1}; }, false,
       {{"read block", 0x030, 1, LinkFault::READINGS_DIFFER, false}}},
      {"read, silent four times", [](SimulatedRadio& r) { r.faults.silent = {0, 4}; }, false,
       {{"read block", 0x000, 1, LinkFault::TIMED_OUT, false},
        {"read block", 0x000, 2, LinkFault::TIMED_OUT, false},
        {"read block", 0x000, 3, LinkFault::TIMED_OUT, false},
        {"read block", 0x000, 4, LinkFault::TIMED_OUT, true}}},
      {"write, read back wrong once", [](SimulatedRadio& r) { r.faults.bad_write = {9, 1}; }, true,
       {{"write block", 0x090, 1, LinkFault::READ_BACK_DIFFERS, false}}},
      {"write, NAK once", [](SimulatedRadio& r) { r.faults.nak = {7, 1}; }, true,
       {{"write block", 0x070, 1, LinkFault::NAK, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LinkFixture f;
    f.radio.eeprom = LinkFixture::pattern_image(3);
    c.arrange(f.radio);
    std::vector<Told> told;
    f.link.retry_report = [&](const LinkRetry& r) {
      // The command is copied into a string, so the record stays valid after the callback has
      // returned.
      told.push_back({std::string(r.command), r.address, r.attempt, r.fault, r.final});
    };
    EepromImage image = LinkFixture::pattern_image(8);
    // What is told is checked, whether the exchange gave up or not.
    if (c.write) {
      static_cast<void>(write_image(f.link, image, true, nullptr));
    } else {
      static_cast<void>(read_image(f.link, image, nullptr));
    }
    EXPECT_TRUE(told == c.told);
  }
}

// The trace of one byte read: the command sent, its echo marked, the reply,
// each character with its time; a NAK and the retry it caused.
TEST(TracePortTest, TellsEveryCharacterWithTimeDirectionAndEcho) {
  for (const bool echo : {true, false}) {
    SCOPED_TRACE(echo ? "echoing cable" : "cable without echo");
    LinkFixture f;
    f.port.echo = echo;
    f.radio.eeprom[14] = 0x5A;
    // Address 14 lies in block 0, so the first reply is a NAK and the second attempt brings 0x5A.
    f.radio.faults.nak = {0, 1};
    std::vector<std::string> lines;
    TracePort trace(f.port, f.clock, [&](std::string_view line) { lines.emplace_back(line); });
    // The link has to talk through the trace instead of the fixture's port, or no character would
    // be logged.
    RadioLink link{trace, f.clock, {}, trace.retry_report()};
    std::uint8_t value = 0;
    ASSERT_EQ(read_radio_byte(link, 14, value), LINK_DONE);
    EXPECT_EQ(value, 0x5A);
    close_link(link);

    std::vector<std::string> expected = {"       0.000 open"};
    // Address 14 goes out as the hexadecimal digits 000E.
    const std::string command[] = {"<SOH>", "1", "2", "0", "0", "0", "E", "<CR>"};
    // Characters received carry the moment the program took them, after the command's 2 ms pause.
    const auto exchange = [&](const char* sent, const char* received, const std::vector<std::string>& reply) {
      // The TX lines stand together before the echo, because the whole command is sent before
      // anything is taken back.
      for (const std::string& c : command) expected.push_back(std::string(sent) + " TX   " + c);
      if (echo) {
        for (const std::string& c : command) expected.push_back(std::string(received) + " echo " + c);
      }
      for (const std::string& c : reply) expected.push_back(std::string(received) + " RX   " + c);
    };
    exchange("       2.000", "       4.000", {"<NAK>"});
    expected.push_back("       4.000 retry  read byte 0x00E attempt 1 of 4: NAK");
    // The repeated command is stamped 500 ms after the NAK was taken: 4.000 becomes 504.000.
    exchange("     504.000", "     506.000", {"<SOH>", "1", "2", "5", "A", "<CR>"});
    expected.push_back("     506.000 close");
    EXPECT_EQ(lines, expected);
  }
}

// A byte with neither a control name nor a plain ASCII character, such as 0xB3, shows as its
// hexadecimal value.
TEST(TracePortTest, ControlCharactersAreNamed) {
  EXPECT_EQ(trace_character(0x01), "<SOH>");
  EXPECT_EQ(trace_character(0x06), "<ACK>");
  EXPECT_EQ(trace_character(0x15), "<NAK>");
  EXPECT_EQ(trace_character(0x0D), "<CR>");
  EXPECT_EQ(trace_character('A'), "A");
  EXPECT_EQ(trace_character(0xB3), "<xB3>");
}

}  // namespace
}  // namespace kv570
