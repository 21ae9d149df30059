// kv570-console-probe PROGRAM REPORT: runs PROGRAM (kv570.exe) in this
// console, as a command interpreter would, and writes to REPORT what the
// console was before and after it, one "before NAME: VALUE" and one
// "after NAME: VALUE" line each: the window buffer's cursor, the input and
// output modes, and the rows of earlier text as the active buffer holds
// them; then the program's exit code. A Windows test helper, never shipped.
//
// Then the probe waits for Enter, its console kept as a command
// interpreter keeps it.
//
// The program ends by a key (quit, Ctrl-C) or by the console event the
// probe raises in it when the test creates a file of that name in the
// current folder: "send-ctrl-break" or "send-close" (the window closed).
// The probe raises them as the system does, on a new thread of the program
// at CtrlRoutine: wine's GenerateConsoleCtrlEvent answers "invalid handle",
// and only the system closes a window. The probe outlives every event.

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr DWORD kProbeCursorSize = 50;
constexpr DWORD kPollMilliseconds = 50;
constexpr int kProbeFailed = 3;

struct ConsoleState {
  CONSOLE_CURSOR_INFO cursor{};
  DWORD input_mode = 0;
  DWORD output_mode = 0;
  std::string earlier_rows;
};

BOOL WINAPI outlive_every_event(DWORD) { return TRUE; }

HANDLE open_active_buffer() {
  return ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

// Rows [0, rows) of the buffer, trailing blanks dropped, each followed by '|'.
std::string text_of_rows(HANDLE buffer, SHORT rows) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (::GetConsoleScreenBufferInfo(buffer, &info) == 0) return "(no screen buffer)";
  std::string text;
  for (SHORT row = 0; row < rows; ++row) {
    std::vector<char> line(static_cast<std::size_t>(info.dwSize.X), ' ');
    DWORD read = 0;
    ::ReadConsoleOutputCharacterA(buffer, line.data(), static_cast<DWORD>(line.size()), COORD{0, row}, &read);
    std::string row_text(line.data(), read);
    row_text.erase(row_text.find_last_not_of(' ') + 1);
    text += row_text + "|";
  }
  return text;
}

// `window` is the buffer that was the window's; the active one is opened anew.
ConsoleState read_state(HANDLE input, HANDLE window, SHORT earlier_rows) {
  ConsoleState state;
  ::GetConsoleCursorInfo(window, &state.cursor);
  ::GetConsoleMode(input, &state.input_mode);
  ::GetConsoleMode(window, &state.output_mode);
  const HANDLE active = open_active_buffer();
  state.earlier_rows = text_of_rows(active, earlier_rows);
  ::CloseHandle(active);
  return state;
}

void write_state(std::FILE* report, const char* when, const ConsoleState& state) {
  std::fprintf(report, "%s cursor: %lu %s\n", when, static_cast<unsigned long>(state.cursor.dwSize),
               state.cursor.bVisible ? "visible" : "hidden");
  std::fprintf(report, "%s input mode: 0x%04lx\n", when, static_cast<unsigned long>(state.input_mode));
  std::fprintf(report, "%s output mode: 0x%04lx\n", when, static_cast<unsigned long>(state.output_mode));
  std::fprintf(report, "%s earlier rows: %s\n", when, state.earlier_rows.c_str());
}

bool take_request(const wchar_t* name) { return ::DeleteFileW(name) != 0; }

// The console control event `event` in `process`, as the system raises it there.
bool raise_in(HANDLE process, DWORD event) {
  const auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "CtrlRoutine")));
  if (routine == nullptr) return false;
  const HANDLE thread = ::CreateRemoteThread(process, nullptr, 0, routine,
                                             reinterpret_cast<void*>(static_cast<ULONG_PTR>(event)), 0, nullptr);
  if (thread == nullptr) return false;
  ::CloseHandle(thread);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: kv570-console-probe PROGRAM REPORT\n", stderr);
    return kProbeFailed;
  }
  std::FILE* report = std::fopen(argv[2], "wb");
  if (report == nullptr) return kProbeFailed;
  ::SetConsoleCtrlHandler(outlive_every_event, TRUE);

  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  // Wine's standard output handle stands for whichever buffer is active; CONOUT$ is this one.
  const HANDLE window = open_active_buffer();
  // Earlier contents of the window, and a cursor and output mode of the
  // technician's own, so that putting back fixed values shows.
  const char earlier[] = "The window before kv570: line one\r\nThe window before kv570: line two\r\n";
  DWORD written = 0;
  ::WriteConsoleA(window, earlier, sizeof earlier - 1, &written, nullptr);
  const CONSOLE_CURSOR_INFO technicians_cursor{kProbeCursorSize, TRUE};
  ::SetConsoleCursorInfo(window, &technicians_cursor);
  ::SetConsoleMode(window, ENABLE_PROCESSED_OUTPUT);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  ::GetConsoleScreenBufferInfo(window, &info);
  const SHORT earlier_rows = info.dwCursorPosition.Y;
  write_state(report, "before", read_state(input, window, earlier_rows));

  std::string command_line = "\"" + std::string(argv[1]) + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION program{};
  if (::CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       &program) == 0) {
    std::fprintf(report, "cannot start the program: error %lu\n", static_cast<unsigned long>(::GetLastError()));
    std::fclose(report);
    return kProbeFailed;
  }
  while (::WaitForSingleObject(program.hProcess, kPollMilliseconds) == WAIT_TIMEOUT) {
    if (take_request(L"send-ctrl-break") && !raise_in(program.hProcess, CTRL_BREAK_EVENT))
      std::fprintf(report, "cannot send Ctrl-Break: error %lu\n", static_cast<unsigned long>(::GetLastError()));
    if (take_request(L"send-close") && !raise_in(program.hProcess, CTRL_CLOSE_EVENT))
      std::fprintf(report, "cannot send the close event: error %lu\n", static_cast<unsigned long>(::GetLastError()));
  }
  DWORD exit_code = 0;
  ::GetExitCodeProcess(program.hProcess, &exit_code);
  ::CloseHandle(program.hThread);
  ::CloseHandle(program.hProcess);

  write_state(report, "after", read_state(input, window, earlier_rows));
  std::fprintf(report, "exit code: %lu\n", static_cast<unsigned long>(exit_code));
  std::fclose(report);
  // The console stays, as under a command interpreter, until Enter.
  const char done[] = "The program has ended. Enter ends the probe.\r\n";
  ::WriteConsoleA(window, done, sizeof done - 1, &written, nullptr);
  char line[16];
  DWORD read = 0;
  ::ReadConsoleA(input, line, sizeof line, &read, nullptr);
  return 0;
}
