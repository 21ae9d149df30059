/*
 * Connects the program's platform interfaces to their POSIX versions. The factories return objects
 * the caller owns, and the stream helpers work on an open stdio stream.
 */
#include "platform/platform.h"

#include <unistd.h>

#include "platform/posix/curses_console.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/termios_port.h"

namespace kv570 {

std::unique_ptr<Console> open_console(std::string& error) { return CursesConsole::open(error); }

std::unique_ptr<FileSystem> make_file_system() { return std::make_unique<PosixFileSystem>(); }

std::unique_ptr<Clock> make_clock() { return std::make_unique<SteadyClock>(); }

// The port is given the caller's clock by reference; ownership of the clock stays with the caller.
std::unique_ptr<Port> make_serial_port(const std::string& device, Clock& clock) {
  return std::make_unique<TermiosPort>(device, clock);
}

bool is_terminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

bool cursor_moves(std::FILE* stream) { return is_terminal(stream); }

// Writes by length, so the text needs no terminator and may hold zero bytes. A short write is not
// reported.
void write_text(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

// Any name but an empty one can be a file here; opening it tells the rest.
std::string file_path_problem(const std::string&) { return {}; }

}  // namespace kv570
