#include "platform/windows/com_port.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>

#include "platform/platform.h"

namespace kv570 {
namespace {

TEST(WindowsComPort, PortNamesBecomeDevicePaths) {
  EXPECT_EQ(com_device_path("COM7"), "\\\\.\\COM7");
  EXPECT_EQ(com_device_path("\\\\.\\COM12"), "\\\\.\\COM12");
}

TEST(WindowsComPort, EnvironmentNamesThePort) {
  ::_putenv_s("KV570_COM1", "");
  ::_putenv_s("KV570_COM2", "");
  EXPECT_EQ(com_port_device(0), "COM1");
  EXPECT_EQ(com_port_device(1), "COM2");
  ::_putenv_s("KV570_COM1", "COM5");
  EXPECT_EQ(com_port_device(0), "COM5");
  EXPECT_EQ(com_port_device(1), "COM2");
  ::_putenv_s("KV570_COM1", "");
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
