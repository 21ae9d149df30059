#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "console/console.h"
#include "files/file_system.h"
#include "link/clock.h"
#include "link/port.h"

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

// The serial device of COM1 (selected_port 0) or COM2 (1), unless KV570_COM1
// or KV570_COM2 names another one.
std::string com_port_device(int selected_port);
std::unique_ptr<Port> make_serial_port(const std::string& device, Clock& clock);

bool is_terminal(std::FILE* stream);

}  // namespace kv570
