#include "platform/platform.h"

#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <timeapi.h>

#include "platform/windows/com_port.h"
#include "platform/windows/windows_clock.h"
#include "platform/windows/windows_console.h"
#include "platform/windows/windows_file_system.h"

namespace kv570 {

std::unique_ptr<Console> open_console(std::string& error) { return WindowsConsole::open(error); }

std::unique_ptr<FileSystem> make_file_system() { return std::make_unique<WindowsFileSystem>(); }

std::unique_ptr<Clock> make_clock() { return std::make_unique<WindowsClock>(); }

std::unique_ptr<Port> make_serial_port(const std::string& device, Clock& clock) {
  // The link's 2 ms pauses and reply time-outs need the system timer at its
  // finest; it goes back when the process ends.
  ::timeBeginPeriod(1);
  return std::make_unique<WindowsComPort>(device, clock);
}

bool is_terminal(std::FILE* stream) {
  // A console, not a file or pipe (the C runtime's isatty also says yes to NUL).
  DWORD mode = 0;
  return ::GetConsoleMode(reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream))), &mode) != 0;
}

}  // namespace kv570
