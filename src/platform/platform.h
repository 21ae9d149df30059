#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "files/file_system.h"
#include "link/clock.h"
#include "link/port.h"
#include "link/serial_ports.h"

namespace kv570 {

// The real seams of the system the program is built for; only main() and
// the tools' main() ask for them.

// Takes over the text screen; nullptr with a message for standard error in
// `error` when the program cannot run on it (not a terminal or console, too small).
std::unique_ptr<Console> open_console(std::string& error);

std::unique_ptr<FileSystem> make_file_system();

// The machine's monotonic clock, which keeps the link's pauses and time-outs
// to the millisecond.
std::unique_ptr<Clock> make_clock();

// What COM1 (selected_port 0) or COM2 (1) selects: the device KV570_COM1 or
// KV570_COM2 names, else the port's own device. On Windows, when that port
// is not present and the system lists exactly one serial port (a USB cable
// on COM5 of a PC without COM1), that one, with a note saying so.
ComPortChoice choose_com_port(int selected_port);
// choose_com_port(selected_port).device
std::string com_port_device(int selected_port);
std::unique_ptr<Port> make_serial_port(const std::string& device, Clock& clock);

bool is_terminal(std::FILE* stream);
// Whether the terminal `stream` writes to moves its cursor on the ANSI
// sequences (cursor up, erase), so lines can be redrawn in place; on Windows
// the console is asked to take them.
bool cursor_moves(std::FILE* stream);

// Writes `text`, whose lines end in LF or CR LF, to a stream such as
// standard output: as it is on Linux; on Windows with every line ending in
// CR LF exactly once, whatever the stream's mode.
void write_text(std::FILE* stream, std::string_view text);

// Why the system cannot hold a file at `path` (a device name such as AUX on
// Windows, a character it forbids), empty when it can or when only opening
// the file can tell.
std::string file_path_problem(const std::string& path);

}  // namespace kv570
