/*
 * Runs command framing, block and byte exchanges, retries and time-outs of the link against a
 * simulated radio in virtual time. An exchange test first prepares the radio's EEPROM, its faults
 * or the port's delays, then calls one link function, which carries out the whole exchange with
 * its retries. It then compares the result, the stored bytes, the reported percentages and the
 * radio's counters. The fixture's radio answers a command sent too soon with NAK, so a lost pause
 * costs an attempt here as well.
 */
#include <gtest/gtest.h>

#include "link_fixture.h"

namespace kv570 {
namespace {

using testing::LinkFixture;

TEST(TickClockTest, MomentOfTickIsTheFirstMomentOfThatTick) {
  // Starting at 1 keeps both subtractions below in range: at tick 0 the unsigned tick - 1 would
  // wrap round to 4294967295.
  for (std::uint32_t tick = 1; tick < 2000; tick += 7) {
    SCOPED_TRACE(tick);
    const Micros moment = moment_of_tick(tick);
    EXPECT_EQ(tick_at(moment), tick);
    EXPECT_EQ(tick_at(moment - 1), tick - 1);
  }
  // 18.2065 ticks per second.
  EXPECT_EQ(tick_at(1000000), 18u);
  // Ten seconds are 182.065 ticks, and the part of a tick is dropped.
  EXPECT_EQ(tick_at(10000000), 182u);
}

// A command is the byte 0x01, a two-digit code, a four-digit address, any data as two digits a
// byte, and a carriage return.
TEST(CommandTextTest, CommandsAreFramedUpperCaseHex) {
  const std::uint8_t block[16] = {0x00, 0x01, 0xAB, 0xCD, 0xEF, 0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE, 0x0F, 0xF0, 0x7A};
  // The literal is split after \x01 because a hex escape takes in all the hex digits that follow
  // it. Address 0x7F0 is 2032, the start of block 127 at 16 bytes a block.
  EXPECT_EQ(read_block_command(0x7F0), "\x01" "1407F0\r");
  EXPECT_EQ(read_byte_command(0x02F), "\x01" "12002F\r");
  EXPECT_EQ(write_byte_command(0x03E, 0xA2), "\x01" "11003EA2\r");
  EXPECT_EQ(write_block_command(0x040, block), "\x01" "130040" "0001ABCDEF1032547698BADCFE0FF07A\r");
}

// Every reply of the simulated radio starts with the first three characters of
// its command, so a cable that does not echo must not lose them to echo handling.
// A late echo comes after the 2 ms pause that ends a command.
struct Cable {
  const char* name;
  bool echo;
  // In microseconds: the late cable's 8000 is 8 ms.
  Micros echo_delay;
};
class EchoTest : public ::testing::TestWithParam<Cable>, public LinkFixture {
 protected:
  // The port belongs to the fixture built for this test, so the cable is set here before the body
  // sends anything.
  void SetUp() override {
    port.echo = GetParam().echo;
    port.echo_delay = GetParam().echo_delay;
  }
};

TEST_P(EchoTest, FullReadGivesTheRadiosImageWithProgress) {
  radio.eeprom = pattern_image(3);
  EepromImage image{};
  // The pattern's bytes are remainders of 251, at most 250, so a block left unread would keep 0xFF
  // and fail the comparison.
  image.bytes.fill(0xFF);
  ASSERT_EQ(read_image(link, image, recorder()), LINK_DONE);
  EXPECT_EQ(image, radio.eeprom);
  ASSERT_EQ(percents.size(), kBlockCount);
  EXPECT_EQ(percents[0], 0);
  // The percentages fit block * 100 / 127 rounded down: 6400 / 127 is 50.4, and the last block,
  // 127, gives exactly 100.
  EXPECT_EQ(percents[64], 50);
  EXPECT_EQ(percents[127], 100);
}

TEST_P(EchoTest, FullWriteStoresEveryBlockOnce) {
  const EepromImage image = pattern_image(5);
  ASSERT_EQ(write_image(link, image, true, recorder()), LINK_DONE);
  EXPECT_EQ(radio.eeprom, image);
  // One write a block also shows that no echo was mistaken for a failed answer and retried.
  for (int writes : radio.block_writes) EXPECT_EQ(writes, 1);
  EXPECT_EQ(percents.front(), 0);
}

TEST_P(EchoTest, NormalWriteLeavesTheInitialArea) {
  radio.eeprom = pattern_image(1);
  const EepromImage before = radio.eeprom;
  // Patterns 1 and 9 differ by 8 modulo 251 at each address, so no byte can pass for one of the
  // other image.
  const EepromImage image = pattern_image(9);
  ASSERT_EQ(write_image(link, image, false, recorder()), LINK_DONE);
  for (std::size_t a = 0; a < kImageSize; ++a) {
    ASSERT_EQ(radio.eeprom[a], a < 64 ? before[a] : image[a]) << "address " << a;
  }
  // The first 64 bytes are 4 blocks of 16. They are skipped without a report, so progress begins
  // with block 4: 400 / 127 gives 3.
  ASSERT_EQ(percents.size(), kBlockCount - 4);
  EXPECT_EQ(percents.front(), 3);
  EXPECT_EQ(percents.back(), 100);
}

TEST_P(EchoTest, SingleBytesReadAndWrite) {
  radio.eeprom = pattern_image(2);
  std::uint8_t value = 0;
  ASSERT_EQ(read_radio_byte(link, 48, value), LINK_DONE);
  EXPECT_EQ(value, radio.eeprom[48]);
  // Pattern 2 holds (62 * 7 + 2) % 251 = 185 at this address, so finding 2 proves the write.
  ASSERT_EQ(write_radio_byte(link, 62, 0x02), LINK_DONE);
  EXPECT_EQ(radio.eeprom[62], 0x02);
  EXPECT_EQ(radio.byte_writes, 1);
}

INSTANTIATE_TEST_SUITE_P(Cables, EchoTest,
                         ::testing::Values(Cable{"Echoing", true, 0}, Cable{"EchoingLate", true, 8000},
                                           Cable{"NotEchoing", false, 0}),
                         [](const ::testing::TestParamInfo<Cable>& param_info) { return param_info.param.name; });

struct FaultCase {
  const char* name;
  // A plain function pointer, so the cases' lambdas may not capture. In a fault pair the first
  // number is the block and the second how many times it fails.
  void (*arrange)(SimulatedRadio&);
  LinkResult expected;
};

class ReadFaultTest : public ::testing::Test, public LinkFixture {};

// A block gets one attempt and three retries, so three faults are survived and a fourth ends the
// read. Readings that still differ end as a verify failure, the other faults as a plain failure.
TEST_F(ReadFaultTest, RetriesThenSucceedsOrFails) {
  const FaultCase cases[] = {
      {"NAK three times", [](SimulatedRadio& r) { r.faults.nak = {5, 3}; }, LINK_DONE},
      {"NAK four times", [](SimulatedRadio& r) { r.faults.nak = {5, 4}; }, LINK_FAILED},
      {"no answer three times", [](SimulatedRadio& r) { r.faults.silent = {5, 3}; }, LINK_DONE},
      {"no answer four times", [](SimulatedRadio& r) { r.faults.silent = {5, 4}; }, LINK_FAILED},
      {"readings differ three times", [](SimulatedRadio& r) { r.faults.unstable = {5, 3}; }, LINK_DONE},
      {"readings differ four times", [](SimulatedRadio& r) { r.faults.unstable = {5, 4}; }, LINK_VERIFY_FAILED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own fixture, since the clock, the percentages and the command counts
    // would otherwise carry over.
    LinkFixture f;
    f.radio.eeprom = pattern_image(4);
    c.arrange(f.radio);
    EepromImage image{};
    image.bytes.fill(0xFF);
    EXPECT_EQ(read_image(f.link, image, f.recorder()), c.expected);
    if (c.expected == LINK_DONE) {
      EXPECT_EQ(image, f.radio.eeprom);
      // Three failed attempts cost three 500 ms pauses.
      EXPECT_GE(f.clock.now(), 3 * 500000);
    } else {
      EXPECT_EQ(f.percents.size(), 5u);  // blocks 0..4 stored, then the failure
      EXPECT_EQ(f.radio.commands_on_block[6], 0);
    }
  }
}

TEST_F(ReadFaultTest, ErasedModelCodeStopsAfterTheFirstBlock) {
  radio.eeprom = pattern_image(4);
  radio.eeprom[14] = 0xFF;
  EepromImage image{};
  // Filled with zero so that the 0xFF found at byte 14 below can only have come from the radio.
  image.bytes.fill(0x00);
  EXPECT_EQ(read_image(link, image, recorder()), LINK_FAILED);
  EXPECT_EQ(percents, std::vector<int>{0});
  EXPECT_EQ(radio.commands_on_block[1], 0);
  EXPECT_EQ(image[14], 0xFF);  // the block was stored before the check
}

class WriteFaultTest : public ::testing::Test, public LinkFixture {};

TEST_F(WriteFaultTest, RetriesThenSucceedsOrFails) {
  const FaultCase cases[] = {
      {"NAK three times", [](SimulatedRadio& r) { r.faults.nak = {10, 3}; }, LINK_DONE},
      {"NAK four times", [](SimulatedRadio& r) { r.faults.nak = {10, 4}; }, LINK_FAILED},
      {"no answer four times", [](SimulatedRadio& r) { r.faults.silent = {10, 4}; }, LINK_FAILED},
      {"reads back wrong four times", [](SimulatedRadio& r) { r.faults.bad_write = {10, 4}; }, LINK_VERIFY_FAILED},
  };
  // Block 10 starts at address 160, past the 64 bytes that a write without the initial area skips,
  // so the faults are met.
  const EepromImage image = pattern_image(6);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LinkFixture f;
    c.arrange(f.radio);
    EXPECT_EQ(write_image(f.link, image, false, f.recorder()), c.expected);
    if (c.expected == LINK_DONE) {
      EXPECT_EQ(f.radio.eeprom[160], image[160]);
      EXPECT_EQ(f.percents.back(), 100);
    } else {
      EXPECT_EQ(f.radio.commands_on_block[11], 0);
    }
  }
}

TEST_F(WriteFaultTest, BlockReadingBackWrongOnceIsRewrittenAfterAPause) {
  radio.faults.bad_write = {10, 1};
  const EepromImage image = pattern_image(6);
  ASSERT_EQ(write_image(link, image, true, recorder()), LINK_DONE);
  // The first write was stored wrong and the second repaired it. Reading back is what tells the
  // link to write again.
  EXPECT_EQ(radio.block_writes[10], 2);
  EXPECT_EQ(radio.eeprom, image);
  EXPECT_GE(clock.now(), 500000);
}

TEST(ByteExchangeTest, FourFailuresFailTheByte) {
  for (int naks : {3, 4}) {
    SCOPED_TRACE(naks);
    LinkFixture f;
    // Bytes 48 and 59 both lie in block 3, which covers addresses 48 to 63, so one fault pair
    // serves the read and the write.
    f.radio.faults.nak = {3, naks};
    std::uint8_t value = 0;
    EXPECT_EQ(read_radio_byte(f.link, 48, value), naks < 4 ? LINK_DONE : LINK_FAILED);
    LinkFixture g;
    g.radio.faults.nak = {3, naks};
    EXPECT_EQ(write_radio_byte(g.link, 59, 7), naks < 4 ? LINK_DONE : LINK_FAILED);
  }
}

TEST(ReplyTimeoutTest, ReplyAfterElevenTicksIsTakenAfterTwelveItTimesOut) {
  const struct {
    Micros delay;
    LinkResult expected;
  } cases[] = {
      {moment_of_tick(11), LINK_DONE},
      {moment_of_tick(12) + 1, LINK_FAILED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delay);
    LinkFixture f;
    f.radio.eeprom[48] = 0x21;
    // The delay holds for each answer, so the retries time out too. Eleven ticks are about 604 ms
    // and twelve about 659 ms.
    f.port.reply_delay = c.delay;
    std::uint8_t value = 0;
    EXPECT_EQ(read_radio_byte(f.link, 48, value), c.expected);
    if (c.expected == LINK_DONE) {
      EXPECT_EQ(value, 0x21);
    }
  }
}

TEST(LinkPortTest, CharactersWaitingFromEarlierAreDiscarded) {
  LinkFixture f;
  f.radio.eeprom[29] = 0x05;
  // The stale text begins with the three characters that open an answer to a byte read, followed
  // by 99. If it were kept it could be taken for this answer in place of 05.
  f.port.inject("\x01" "1299\r\x15\x06");
  std::uint8_t value = 0;
  ASSERT_EQ(read_radio_byte(f.link, 29, value), LINK_DONE);
  EXPECT_EQ(value, 0x05);
}

TEST(LinkPortTest, PortThatCannotBeOpenedFailsAtOnce) {
  LinkFixture f;
  f.port.open_failure = "Cannot open /dev/ttyS0: no permission; membership of group dialout gives it";
  EepromImage image{};
  EXPECT_EQ(read_image(f.link, image, f.recorder()), LINK_FAILED);
  EXPECT_EQ(f.port.opens, 1);
  EXPECT_EQ(f.clock.now(), 0);  // no retries, no pauses
  // The port's reason is handed on through the link, where a caller can show it.
  EXPECT_EQ(f.link.open_failure, f.port.open_failure);
  EXPECT_TRUE(f.percents.empty());
}

TEST(LinkPortTest, StuckLineIsAFailedAttemptNotAHang) {
  LinkFixture f;
  f.port.send_stalls = true;
  EepromImage image{};
  EXPECT_EQ(read_image(f.link, image, f.recorder()), LINK_FAILED);
  // The stalled command did not reach the radio, so the failure comes from sending and not from a
  // missing answer.
  EXPECT_EQ(f.radio.commands_on_block[0], 0);
  EXPECT_TRUE(f.percents.empty());
}

}  // namespace
}  // namespace kv570
