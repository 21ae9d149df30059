#include "platform/posix/termios_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "platform/platform.h"
#include "support/fake_serial_driver.h"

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
  // A line without echo, as the radio simulator's is: the port puts back the
  // settings it found when it closes, and a new pseudo-terminal's echo would
  // send back what the radio sends while the port is closed.
  termios found{};
  ASSERT_EQ(::tcgetattr(radio_side, &found), 0);
  ::cfmakeraw(&found);
  ASSERT_EQ(::tcsetattr(radio_side, TCSANOW, &found), 0);
  TermiosPort port(device, clock);
  std::string failure;
  // What the radio sent while the port was closed is dropped at the next open.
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

// A USB adapter's driver gets the low-latency flag while the port is open
// and has it cleared at close; a flag found set, a driver without the
// setting (a pseudo-terminal's own) or one that refuses it is left as it is,
// and the line works in every case.
TEST_F(TermiosPortOnPty, LowLatencyIsSetWhileOpenAndPutBack) {
  struct Case {
    const char* driver;
    bool has_setting;
    bool refuses;
    bool found_on;
    bool on_while_open;
    bool on_after_close;
  } cases[] = {
      {"flag off", true, false, false, true, false},
      {"flag found on", true, false, true, true, true},
      {"no such setting", false, false, false, false, false},
      {"refuses the flag", true, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver);
    testing::FakeSerialDriver driver;
    driver.has_setting = c.has_setting;
    driver.refuses = c.refuses;
    driver.flag = c.found_on;
    TermiosPort port(device, clock, driver);
    std::string failure;
    ASSERT_TRUE(port.open(failure)) << failure;
    EXPECT_EQ(driver.flag, c.on_while_open);
    EXPECT_EQ(port.low_latency(), c.on_while_open);
    ASSERT_TRUE(port.send("x", clock.now() + kSecond));
    EXPECT_EQ(radio_hears(1), "x");
    port.close();
    EXPECT_EQ(driver.flag, c.on_after_close);
    EXPECT_FALSE(port.low_latency());
  }
  // The system's own driver on a pseudo-terminal: no such setting, the port opens all the same.
  TermiosPort port(device, clock);
  std::string failure;
  ASSERT_TRUE(port.open(failure)) << failure;
  EXPECT_FALSE(port.low_latency());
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
  // The settings cannot go back onto a hung-up line; it closes all the same.
  port.close();
  EXPECT_FALSE(port.is_open());
}

// What a terminal program finds on the line: a cooked terminal at 2400 baud
// with echo, line editing, signals and flow control.
termios cooked_terminal_settings(int fd) {
  termios settings{};
  EXPECT_EQ(::tcgetattr(fd, &settings), 0);
  settings.c_iflag |= ICRNL | IXON;
  settings.c_oflag |= OPOST | ONLCR;
  settings.c_lflag |= ECHO | ICANON | ISIG | IEXTEN;
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 5;
  ::cfsetispeed(&settings, B2400);
  ::cfsetospeed(&settings, B2400);
  EXPECT_EQ(::tcsetattr(fd, TCSANOW, &settings), 0);
  EXPECT_EQ(::tcgetattr(fd, &settings), 0);
  return settings;
}

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && ::cfgetispeed(&a) == ::cfgetispeed(&b) &&
         ::cfgetospeed(&a) == ::cfgetospeed(&b);
}

int exclusive_mode(int fd) {
  int exclusive = -1;
  EXPECT_EQ(::ioctl(fd, TIOCGEXCL, &exclusive), 0);
  return exclusive;
}

// However the port is left, the line has the settings it was found with and
// no exclusive mode of ours.
TEST_F(TermiosPortOnPty, LineIsLeftAsItWasFound) {
  struct Case {
    const char* what;
    std::function<void(TermiosPort&, int line)> use;
  };
  const Case cases[] = {
      {"opened and closed",
       [](TermiosPort& port, int) {
         std::string failure;
         ASSERT_TRUE(port.open(failure)) << failure;
         port.close();
       }},
      {"opened twice, closed once",
       [](TermiosPort& port, int) {
         std::string failure;
         ASSERT_TRUE(port.open(failure)) << failure;
         ASSERT_TRUE(port.open(failure)) << failure;
         port.close();
       }},
      {"closed, opened again",
       [](TermiosPort& port, int) {
         std::string failure;
         ASSERT_TRUE(port.open(failure)) << failure;
         port.close();
         ASSERT_TRUE(port.open(failure)) << failure;
         port.close();
       }},
      {"left open when the port goes", [](TermiosPort& port, int) {
         std::string failure;
         ASSERT_TRUE(port.open(failure)) << failure;
       }},
      {"refused: another of ours holds the line",
       [](TermiosPort& port, int line) {
         ASSERT_EQ(::flock(line, LOCK_EX | LOCK_NB), 0);
         std::string failure;
         EXPECT_FALSE(port.open(failure));
         ASSERT_EQ(::flock(line, LOCK_UN), 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int line = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(line, 0);
    const termios found = cooked_terminal_settings(line);
    {
      TermiosPort port(device, clock);
      c.use(port, line);
    }
    termios left{};
    ASSERT_EQ(::tcgetattr(line, &left), 0);
    EXPECT_TRUE(same_settings(left, found));
    EXPECT_EQ(exclusive_mode(line), 0);
    ::close(line);
  }
}

// A signal that ends the tool closes no port: its handler puts back every
// open line as it was found, and forgets a line once its port is closed.
TEST_F(TermiosPortOnPty, AnInterruptionPutsEveryOpenLineBack) {
  const int line = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(line, 0);
  const termios found = cooked_terminal_settings(line);
  TermiosPort port(device, clock);
  std::string failure;
  ASSERT_TRUE(port.open(failure)) << failure;
  restore_open_lines_now();
  termios left{};
  ASSERT_EQ(::tcgetattr(line, &left), 0);
  EXPECT_TRUE(same_settings(left, found));
  port.close();

  termios raw = found;
  ::cfmakeraw(&raw);
  ASSERT_EQ(::tcsetattr(line, TCSANOW, &raw), 0);
  restore_open_lines_now();
  ASSERT_EQ(::tcgetattr(line, &left), 0);
  EXPECT_TRUE(same_settings(left, raw)) << "a closed port's line was set back";
  ::close(line);
}

// While open the line runs raw at 9600 baud; an exclusive mode another
// program set before stays when the port closes.
TEST_F(TermiosPortOnPty, OpenLineIsRawAndExclusiveModeOfOthersStays) {
  const int line = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(line, 0);
  const termios found = cooked_terminal_settings(line);
  TermiosPort port(device, clock);
  std::string failure;
  ASSERT_TRUE(port.open(failure)) << failure;
  termios raw{};
  ASSERT_EQ(::tcgetattr(line, &raw), 0);
  EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG), 0u);
  EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);
  EXPECT_EQ(::cfgetospeed(&raw), static_cast<speed_t>(B9600));
  EXPECT_EQ(exclusive_mode(line), 1);
  port.close();

  ASSERT_EQ(::ioctl(line, TIOCEXCL), 0);
  // Root opens an exclusive line, others are refused; either way it stays exclusive.
  if (port.open(failure)) port.close();
  EXPECT_EQ(exclusive_mode(line), 1);
  ASSERT_EQ(::ioctl(line, TIOCNXCL), 0);
  termios left{};
  ASSERT_EQ(::tcgetattr(line, &left), 0);
  EXPECT_TRUE(same_settings(left, found));
  ::close(line);
}

TEST(OpenFailureTextTest, NamesDeviceAndReason) {
  const DeviceAccess dialout{"root", "dialout", true, true};
  const struct {
    int error_number;
    DeviceAccess access;
    const char* expected;
  } cases[] = {
      {EACCES, dialout,
       "Cannot open /dev/ttyUSB0: no permission; membership of group dialout gives it\n"
       "  to join it: sudo usermod -aG dialout $USER, then log in again"},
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

// What the listing of ports says of each: whether this user may open it, and who may.
TEST(OpenFailureTextTest, PortAccessSaysWhetherTheUserMayOpenIt) {
  const struct {
    bool may_open;
    DeviceAccess access;
    const char* expected;
  } cases[] = {
      {true, {"root", "dialout", true, true}, "; you may open it"},
      {false, {"root", "dialout", true, true}, "; you may not open it: membership of group dialout gives it"},
      {false, {"root", "dialout", true, false}, "; you may not open it: only its owner root may open it"},
      {false, {"root", "tty", false, false}, "; you may not open it: nobody may open it without root"},
      {false, {}, "; you may not open it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(describe_port_access(c.may_open, c.access), c.expected);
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
