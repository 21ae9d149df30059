/*
 * Checks how a COM port is chosen, turned into a device path, and reported when it cannot be
 * opened. Most tests hand plain values to free functions and compare whole strings, so the wording
 * of notes and failures is fixed here. The last test opens real device names through
 * WindowsComPort.
 */
#include "platform/windows/com_port.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <vector>

#include "platform/platform.h"

namespace kv570 {
namespace {

TEST(WindowsComPort, PortNamesBecomeDevicePaths) {
  EXPECT_EQ(com_device_path("COM7"), "\\\\.\\COM7");
  EXPECT_EQ(com_device_path("\\\\.\\COM12"), "\\\\.\\COM12");
}

TEST(WindowsComPort, EnvironmentNamesThePort) {
  ::_putenv_s("KV570_COM1", "COM5");
  // Port 0 reads KV570_COM1. Setting the variable to an empty string afterwards removes it from
  // the process, so later tests do not see COM5.
  EXPECT_EQ(com_port_device(0), "COM5");
  EXPECT_EQ(choose_com_port(0).named_by, "KV570_COM1");
  ::_putenv_s("KV570_COM1", "");
}

TEST(WindowsComPort, AMissingPortGivesWayToTheOnlyPortPresent) {
  const SerialPortEntry com1{"COM1", "built-in serial port"};
  const SerialPortEntry com5{"COM5", "serial port \\Device\\VCP0"};
  const SerialPortEntry com6{"COM6", "serial port \\Device\\VCP1"};
  const struct {
    // Counted from zero: 0 asks for COM1 and 1 for COM2. With 1 selected and only COM5 present the
    // choice is COM5 with a note; with 0 selected and COM1 present there is no note.
    int selected;
    // Null and an empty string both mean that the environment names no port.
    const char* named;
    std::vector<SerialPortEntry> present;
    ComPortChoice expected;
  } cases[] = {
      {0, nullptr, {com1, com5}, {"COM1", "", ""}},
      {0, nullptr, {com5}, {"COM5", "", "COM1 not present: using COM5 (serial port \\Device\\VCP0)"}},
      {1, "", {com5}, {"COM5", "", "COM2 not present: using COM5 (serial port \\Device\\VCP0)"}},
      {1, nullptr, {com1}, {"COM1", "", "COM2 not present: using COM1 (built-in serial port)"}},
      // Two ports or none: which one is meant is the technician's to say.
      {0, nullptr, {com5, com6}, {"COM1", "", ""}},
      {0, nullptr, {}, {"COM1", "", ""}},
      // What the environment names always wins.
      {0, "COM7", {com5}, {"COM7", "KV570_COM1", ""}},
      {1, "COM1", {com5}, {"COM1", "KV570_COM2", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected.device + " " + c.expected.note);
    const ComPortChoice choice = choose_com_port(c.selected, c.named, c.present);
    EXPECT_EQ(choice.device, c.expected.device);
    EXPECT_EQ(choice.named_by, c.expected.named_by);
    EXPECT_EQ(choice.note, c.expected.note);
  }
}

TEST(WindowsComPort, FailuresNameThePortAndTheReason) {
  const struct {
    unsigned long error;
    const char* expected;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, "Cannot open COM7: no such port"},
      {ERROR_SHARING_VIOLATION, "Cannot open COM7: in use by another program"},
      {ERROR_ACCESS_DENIED, "Cannot open COM7: access denied (is another program using it?)"},
      {ERROR_NOT_SUPPORTED, "Cannot open COM7: not a serial port"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(describe_com_failure("COM7", c.error), c.expected);
  }
  // Any other reason in the system's words.
  const std::string other = describe_com_failure("COM7", ERROR_GEN_FAILURE);
  // rfind from position 0 can match only at the start, so this tests the prefix; the next line
  // asks for some reason after it.
  EXPECT_EQ(other.rfind("Cannot open COM7: ", 0), 0u);
  EXPECT_GT(other.size(), std::string("Cannot open COM7: ").size());
}

TEST(WindowsComPort, MissingOrUnsuitablePortFailsWithItsNameAndReason) {
  SteadyClock clock;
  const struct {
    const char* port;
    const char* failure;
  } cases[] = {
      {"COM199", "Cannot open COM199: no such port"},
      {"NUL", "Cannot open NUL: not a serial port"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    WindowsComPort port(c.port, clock);
    std::string failure;
    EXPECT_FALSE(port.open(failure));
    EXPECT_FALSE(port.is_open());
    EXPECT_EQ(failure, c.failure);
  }
}

}  // namespace
}  // namespace kv570
