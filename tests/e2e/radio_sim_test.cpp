#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "link/clock.h"
#include "codec/codec.h"
#include "console/key_codes.h"
#include "link/protocol.h"
#include "link/radio_screens.h"
#include "link/simulated_radio.h"
#include "platform/posix/termios_port.h"
#include "support/program_fixture.h"
#include "support/radio_sim_process.h"

namespace kv570 {
namespace {

using testing::RadioSimProcess;

const std::string kSimulator = std::string(KV570_BINARY_DIR) + "/kv570-radio-sim";

std::vector<std::string> with_echo(bool echo, std::vector<std::string> arguments) {
  if (!echo) arguments.push_back("--no-echo");
  return arguments;
}

EepromImage read_over(const std::string& device, LinkResult& result) {
  SteadyClock clock;
  TermiosPort port(device, clock);
  RadioLink link{port, clock, {}, {}};
  EepromImage image{};
  image.bytes.fill(0x00);
  result = read_image(link, image, nullptr);
  close_link(link);
  return image;
}

// Transfers over a real pseudo-terminal with the simulator program, with a
// cable that echoes and one that does not.
class RadioSimTest : public ::testing::TestWithParam<bool> {};

TEST_P(RadioSimTest, FullReadGivesTheFactoryImage) {
  RadioSimProcess sim(kSimulator, with_echo(GetParam(), {}));
  ASSERT_FALSE(sim.device.empty());
  LinkResult result = LINK_FAILED;
  const EepromImage image = read_over(sim.device, result);
  ASSERT_EQ(result, LINK_DONE);
  EepromImage factory{};
  make_factory_image(factory);
  EXPECT_EQ(image, factory);
  EXPECT_EQ(sim.stop(), 0);
}

TEST_P(RadioSimTest, FullWriteIsKeptAndSavedOnExit) {
  // Named by process: both cables' cases run side by side.
  const std::string saved = ::testing::TempDir() + "kv570-sim-written-" + std::to_string(::getpid()) + ".ROM";
  std::remove(saved.c_str());
  EepromImage written{};
  for (std::size_t i = 0; i < kImageSize; ++i) written[i] = static_cast<std::uint8_t>(i * 13 % 256);
  {
    RadioSimProcess sim(kSimulator, with_echo(GetParam(), {"--save", saved}));
    ASSERT_FALSE(sim.device.empty());
    SteadyClock clock;
    TermiosPort port(sim.device, clock);
    RadioLink link{port, clock, {}, {}};
    ASSERT_EQ(write_image(link, written, true, nullptr), LINK_DONE);
    close_link(link);
    EXPECT_EQ(sim.stop(), 0);
  }
  // A new simulator started from the saved file answers what was written.
  RadioSimProcess reloaded(kSimulator, with_echo(GetParam(), {"--rom", saved}));
  ASSERT_FALSE(reloaded.device.empty());
  LinkResult result = LINK_FAILED;
  EXPECT_EQ(read_over(reloaded.device, result), written);
  EXPECT_EQ(result, LINK_DONE);
  std::remove(saved.c_str());
}

// What a newcomer does first: PROGRAM RADIO with a new program into the
// factory-fresh simulator, then READ RADIO gets the same program back.
TEST_P(RadioSimTest, NewProgramIntoTheFactoryRadioAndBack) {
  RadioSimProcess sim(kSimulator, with_echo(GetParam(), {}));
  ASSERT_FALSE(sim.device.empty());
  SteadyClock clock;
  TermiosPort port(sim.device, clock);
  RadioLink link{port, clock, {}, {}};
  testing::PageFixture f;
  f.data.group.channels[0].rx_frequency = 1000;
  f.data.group.channels[0].tx_frequency = 1000;
  const ProgramData written = f.data;

  f.console.press(raw_code_for_char('y'));
  ASSERT_EQ(run_program_radio(f.screen, f.data, link, false), RadioScreenResult::DONE);
  EXPECT_EQ(f.text(30, 7, 22), "100 percent completed.");
  const EepromImage sent = f.data.image;

  f.data = testing::new_program();
  f.console.press(raw_code_for_char('y'));
  ASSERT_EQ(run_read_radio(f.screen, f.data, link), RadioScreenResult::DONE);
  // The radio kept its factory area but bytes 59 and 62.
  EepromImage expected{};
  make_factory_image(expected);
  std::copy(sent.bytes.begin() + 64, sent.bytes.end(), expected.bytes.begin() + 64);
  expected[59] = sent[59];
  expected[62] = sent[62];
  EXPECT_EQ(f.data.image, expected);
  EXPECT_EQ(f.data.group.channels[0], written.group.channels[0]);
}

// Behind an adapter's latency timer the echo and the answers come late, in
// bursts: they still arrive whole and in order, within the link's time-outs.
TEST(RadioSimLatency, HeldBackRepliesArriveWholeAndInOrder) {
  RadioSimProcess sim(kSimulator, {"--latency", "5"});
  ASSERT_FALSE(sim.device.empty());
  LinkResult result = LINK_FAILED;
  const EepromImage image = read_over(sim.device, result);
  ASSERT_EQ(result, LINK_DONE);
  EepromImage factory{};
  make_factory_image(factory);
  EXPECT_EQ(image, factory);
  EXPECT_EQ(sim.stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cable, RadioSimTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& param_info) {
                           return param_info.param ? "Echoing" : "NotEchoing";
                         });

}  // namespace
}  // namespace kv570
