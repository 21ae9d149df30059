#include "platform/platform.h"

#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <timeapi.h>

#include <fcntl.h>

#include "platform/windows/com_port.h"
#include "platform/windows/windows_clock.h"
#include "platform/windows/windows_console.h"
#include "platform/windows/windows_file_system.h"
#include "platform/windows/windows_names.h"
#include "platform/windows/windows_text.h"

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

bool cursor_moves(std::FILE* stream) {
  const HANDLE console = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
  DWORD mode = 0;
  if (::GetConsoleMode(console, &mode) == 0) return false;
  return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
         ::SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

void write_text(std::FILE* stream, std::string_view text) {
  const std::string lines = with_crlf_line_ends(text);
  // In binary mode for the write: a text stream would put a CR before the CR LF's LF.
  std::fflush(stream);
  const int descriptor = ::_fileno(stream);
  const int mode = descriptor >= 0 ? ::_setmode(descriptor, _O_BINARY) : -1;
  std::fwrite(lines.data(), 1, lines.size(), stream);
  std::fflush(stream);
  if (mode != -1) ::_setmode(descriptor, mode);
}

std::string file_path_problem(const std::string& path) { return windows_path_problem(path); }

}  // namespace kv570
