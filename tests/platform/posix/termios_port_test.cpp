#include "platform/posix/termios_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace kv570 {
namespace {

// A pseudo-terminal pair: the port opens the device side, the test plays the radio on the other.
struct TermiosPortOnPty : ::testing::Test {
  void SetUp() override {
    radio_side = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(radio_side, 0);
    ASSERT_EQ(::grantpt(radio_side), 0);
    ASSERT_EQ(::unlockpt(radio_side), 0);
    device = ::ptsname(radio_side);
  }
  void TearDown() override {
    if (radio_side >= 0) ::close(radio_side);
  }
  void radio_sends(std::string_view text) { ASSERT_EQ(::write(radio_side, text.data(), text.size()), static_cast<ssize_t>(text.size())); }
  std::string radio_hears(std::size_t count) {
    std::string heard;
    char buffer[64];
    while (heard.size() < count) {
      const ssize_t n = ::read(radio_side, buffer, sizeof buffer);
      if (n <= 0) break;
      heard.append(buffer, static_cast<std::size_t>(n));
    }
    return heard;
  }

  int radio_side = -1;
  std::string device;
  SteadyClock clock;
};

TEST_F(TermiosPortOnPty, RawLineBothWaysAndNothingLeftFromEarlier) {
  TermiosPort port(device, clock);
  std::string failure;
  // A first open settles raw mode; what the radio sent while the port was closed is dropped at the next open.
  ASSERT_TRUE(port.open(failure)) << failure;
  port.close();
  radio_sends("stale\r\n");
  ASSERT_TRUE(port.open(failure)) << failure;

  std::uint8_t c = 0;
  EXPECT_FALSE(port.receive(c, clock.now() + 50000));

  // Every byte value passes unchanged: no echo, no line-end translation, no flow control.
  const std::string bytes = std::string("\x01" "140000\r\n\x11\x13\x03\xff", 12);
  ASSERT_TRUE(port.send(bytes, clock.now() + kSecond));
  EXPECT_EQ(radio_hears(bytes.size()), bytes);
  radio_sends(bytes);
  std::string received;
  while (received.size() < bytes.size() && port.receive(c, clock.now() + kSecond)) received += static_cast<char>(c);
  EXPECT_EQ(received, bytes);
}

TEST_F(TermiosPortOnPty, SecondUserOfTheLineIsRefused) {
  TermiosPort first(device, clock);
  TermiosPort second(device, clock);
  std::string failure;
  ASSERT_TRUE(first.open(failure)) << failure;
  EXPECT_FALSE(second.open(failure));
  EXPECT_EQ(failure, "Cannot open " + device + ": in use by another program");
  first.close();
  EXPECT_TRUE(second.open(failure)) << failure;
}

TEST_F(TermiosPortOnPty, HungUpLineFailsAtOnce) {
  TermiosPort port(device, clock);
  std::string failure;
  ASSERT_TRUE(port.open(failure)) << failure;
  ::close(radio_side);
  radio_side = -1;
  std::uint8_t c = 0;
  // The deadline is far off; a hung-up line must not wait for it.
  EXPECT_FALSE(port.receive(c, clock.now() + 3600 * kSecond));
  EXPECT_FALSE(port.send("x", clock.now() + 3600 * kSecond));
}

TEST(OpenFailureTextTest, NamesDeviceAndReason) {
  const DeviceAccess dialout{"root", "dialout", true, true};
  const struct {
    int error_number;
    DeviceAccess access;
    const char* expected;
  } cases[] = {
      {EACCES, dialout, "Cannot open /dev/ttyUSB0: no permission; membership of group dialout gives it"},
      // A group without read and write permission is no advice.
      {EACCES, {"root", "dialout", true, false}, "Cannot open /dev/ttyUSB0: no permission; only its owner root may open it"},
      {EPERM, {"root", "tty", false, false}, "Cannot open /dev/ttyUSB0: no permission; nobody may open it without root"},
      {EACCES, {}, "Cannot open /dev/ttyUSB0: no permission"},
      {EBUSY, {}, "Cannot open /dev/ttyUSB0: in use by another program"},
      {ENOENT, {}, "Cannot open /dev/ttyUSB0: no such device"},
      {ENOTTY, {}, "Cannot open /dev/ttyUSB0: not a serial port"},
      {EROFS, {}, "Cannot open /dev/ttyUSB0: read-only file system"},
      {EIO, {}, "Cannot open /dev/ttyUSB0: input/output error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(describe_open_failure("/dev/ttyUSB0", c.error_number, c.access), c.expected);
  }
}

TEST(TermiosPortTest, MissingOrUnsuitableDeviceGivesItsReason) {
  SteadyClock clock;
  const struct {
    const char* device;
    const char* reason;
  } cases[] = {
      {"/dev/kv570-no-such-port", "no such device"},
      {"/dev/null", "not a serial port"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    TermiosPort port(c.device, clock);
    std::string failure;
    EXPECT_FALSE(port.open(failure));
    EXPECT_FALSE(port.is_open());
    EXPECT_NE(failure.find(c.device), std::string::npos);
    EXPECT_NE(failure.find(c.reason), std::string::npos);
  }
}

TEST(ComPortDeviceTest, EnvironmentNamesTheDevice) {
  ::unsetenv("KV570_COM1");
  ::unsetenv("KV570_COM2");
  EXPECT_EQ(com_port_device(0), "/dev/ttyS0");
  EXPECT_EQ(com_port_device(1), "/dev/ttyS1");
  ::setenv("KV570_COM2", "/dev/ttyUSB0", 1);
  EXPECT_EQ(com_port_device(0), "/dev/ttyS0");
  EXPECT_EQ(com_port_device(1), "/dev/ttyUSB0");
  ::unsetenv("KV570_COM2");
}

}  // namespace
}  // namespace kv570
