#include "link/serial_ports.h"
#include "platform/posix/serial_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tool/tool_fixture.h"

namespace kv570 {
namespace {

namespace fs = std::filesystem;

// A system with two UARTs present (ttyS0, ttyS10), one the driver keeps
// without hardware (ttyS1), a named USB adapter and a modem without a name.
TEST(SerialPortsTest, ListsThePortsPresentWithWhatTheyAre) {
  testing::ToolFixture f;
  const fs::path root = f.folder;
  const auto uart = [&](const char* name, const char* type, const char* address) {
    fs::create_directories(root / "sys/class/tty" / name);
    std::ofstream(root / "sys/class/tty" / name / "type") << type << "\n";
    std::ofstream(root / "sys/class/tty" / name / "port") << address << "\n";
  };
  uart("ttyS0", "4", "0x3F8");
  uart("ttyS1", "0", "0x2F8");
  uart("ttyS10", "4", "0x0");
  for (const char* name : {"ttyUSB0", "ttyACM0", "tty1"}) fs::create_directories(root / "sys/class/tty" / name);
  fs::create_directories(root / "dev/serial/by-id");
  fs::create_symlink("../../ttyUSB0", root / "dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K-if00-port0");
  std::ofstream(root / "dev/ttyS0") << "";  // the one device node there, this user's own

  const std::vector<SerialPortEntry> ports = list_serial_ports(f.folder);
  ASSERT_EQ(ports.size(), 4u);
  EXPECT_EQ(ports[0].device, "/dev/ttyACM0");
  EXPECT_EQ(ports[0].description, "USB modem (ACM)");
  EXPECT_EQ(ports[1].device, "/dev/ttyS0");
  EXPECT_EQ(ports[1].description, "built-in serial port, I/O 0x3F8; you may open it");
  EXPECT_EQ(ports[2].device, "/dev/ttyS10");
  EXPECT_EQ(ports[3].device, "/dev/ttyUSB0");
  EXPECT_EQ(ports[3].description, "usb-FTDI_FT232R_USB_UART_A10K-if00-port0");

  const ComPortChoice com[2] = {{"/dev/ttyS0", "", ""}, {"/dev/ttyUSB0", "KV570_COM2", ""}};
  EXPECT_EQ(run_ports(f.context, ports, com), TOOL_DONE);
  EXPECT_EQ(f.output(),
            "/dev/ttyACM0  USB modem (ACM)\n"
            "/dev/ttyS0    built-in serial port, I/O 0x3F8; you may open it  [--port 1]\n"
            "/dev/ttyS10   built-in serial port, I/O 0x0\n"
            "/dev/ttyUSB0  usb-FTDI_FT232R_USB_UART_A10K-if00-port0  [--port 2]\n"
            "COM1 (--port 1) selects /dev/ttyS0\n"
            "COM2 (--port 2) selects /dev/ttyUSB0, named by KV570_COM2\n");
}

// A USB adapter's latency timer, where its driver shows it: at 1 ms it is
// only named; above, the adapter is tried with the low-latency flag set,
// and an adapter that stays above 1 ms is said to be so, with the remedy.
TEST(SerialPortsTest, AdaptersShowTheirLatencyTimer) {
  testing::ToolFixture f;
  const fs::path root = f.folder;
  const auto adapter = [&](const char* name, const char* latency) {
    fs::create_directories(root / "sys/class/tty" / name / "device");
    if (*latency != '\0') std::ofstream(root / "sys/class/tty" / name / "device/latency_timer") << latency << "\n";
  };
  adapter("ttyUSB0", "1");
  adapter("ttyUSB1", "16");
  adapter("ttyUSB2", "16");
  adapter("ttyUSB3", "");
  std::vector<std::string> tried;
  const auto trial = [&](const std::string& device, const std::string&) -> std::optional<int> {
    tried.push_back(device);
    if (device.ends_with("ttyUSB1")) return 1;
    return std::nullopt;
  };
  const std::vector<SerialPortEntry> ports = list_serial_ports(f.folder, trial);
  ASSERT_EQ(ports.size(), 4u);
  EXPECT_EQ(ports[0].description, "USB serial adapter, latency timer 1 ms");
  EXPECT_EQ(ports[1].description, "USB serial adapter, latency timer 16 ms (1 ms while kv570 holds the port)");
  EXPECT_EQ(ports[2].description, "USB serial adapter, latency timer 16 ms, above 1 ms and could not be lowered (as "
                                  "root: echo 1 > " + (root / "sys/class/tty/ttyUSB2/device/latency_timer").string() +
                                  ")");
  EXPECT_EQ(ports[3].description, "USB serial adapter");
  std::sort(tried.begin(), tried.end());
  EXPECT_EQ(tried, (std::vector<std::string>{f.folder + "/dev/ttyUSB1", f.folder + "/dev/ttyUSB2"}));
}

// A device number of any length (a driver or a hostile /sys may give one
// beyond 64 bits) orders by its value and never stops the listing.
TEST(SerialPortsTest, DeviceNumbersOfAnyLengthOrderByValue) {
  testing::ToolFixture f;
  const fs::path root = f.folder;
  for (const char* name : {"ttyUSB99999999999999999999", "ttyUSB10", "ttyUSB18446744073709551616", "ttyUSB2"}) {
    fs::create_directories(root / "sys/class/tty" / name);
  }
  std::vector<std::string> devices;
  for (const SerialPortEntry& port : list_serial_ports(f.folder)) devices.push_back(port.device);
  EXPECT_EQ(devices, (std::vector<std::string>{"/dev/ttyUSB2", "/dev/ttyUSB10", "/dev/ttyUSB18446744073709551616",
                                               "/dev/ttyUSB99999999999999999999"}));
}

TEST(SerialPortsTest, NoPortsIsSaid) {
  testing::ToolFixture f;
  EXPECT_TRUE(list_serial_ports(f.folder).empty());
  const ComPortChoice com[2] = {{"/dev/ttyS0", "", ""}, {"/dev/ttyS1", "", ""}};
  EXPECT_EQ(run_ports(f.context, {}, com), TOOL_DONE);
  EXPECT_EQ(f.output(),
            "no serial ports found\n"
            "COM1 (--port 1) selects /dev/ttyS0, not among the ports found\n"
            "COM2 (--port 2) selects /dev/ttyS1, not among the ports found\n");
}

}  // namespace
}  // namespace kv570
