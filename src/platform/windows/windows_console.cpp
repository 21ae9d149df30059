#include "platform/windows/windows_console.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "console/cp437.h"
#include "platform/windows/console_keys.h"
#include "platform/windows/windows_text.h"

namespace kv570 {

namespace {

constexpr SHORT kColumns = Console::kColumns;
constexpr SHORT kRows = Console::kRows;
// The console has no blinking: bit 7 would make the background bright, so it is left out.
constexpr WORD kColourBits = 0x7F;
constexpr DWORD kBlockCursorSize = 100;
// The console went away under the program (its window closed, the input handle broken).
constexpr int kConsoleGoneStatus = 2;

// --- Putting the console back ---------------------------------------------
// Every way out (quit, Ctrl-C, Ctrl-Break, closing the window, the console
// gone) runs restore_console_now(). The control handler runs it on a thread
// of its own while the main thread may be in any call, so it touches only
// what open() saved here, through single console calls.
struct ConsoleRestore {
  HANDLE input = INVALID_HANDLE_VALUE;
  // The buffer that was active, opened as CONOUT$: wine's standard output
  // handle stands for whichever buffer is active, so making it active again
  // would keep the program's screen.
  HANDLE original_output = INVALID_HANDLE_VALUE;
  DWORD original_input_mode = 0;
  DWORD original_output_mode = 0;
  CONSOLE_CURSOR_INFO original_cursor{};
};

ConsoleRestore g_restore;
std::atomic<bool> g_console_open{false};
// While the command interpreter runs, Ctrl-C and Ctrl-Break are for it.
std::atomic<bool> g_shell_running{false};

void restore_console_now() {
  ::SetConsoleActiveScreenBuffer(g_restore.original_output);
  ::SetConsoleCursorInfo(g_restore.original_output, &g_restore.original_cursor);
  ::SetConsoleMode(g_restore.original_output, g_restore.original_output_mode);
  ::SetConsoleMode(g_restore.input, g_restore.original_input_mode);
}

BOOL WINAPI on_console_control(DWORD event) {
  if ((event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) && g_shell_running) return TRUE;
  restore_console_now();
  // Not handled: the system's handler ends the process.
  return FALSE;
}

[[noreturn]] void end_as_console_gone() {
  restore_console_now();
  std::_Exit(kConsoleGoneStatus);
}

std::string window_size_problem(const CONSOLE_SCREEN_BUFFER_INFO& info) {
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  if (columns >= kColumns && rows >= kRows) return {};
  char text[96];
  std::snprintf(text, sizeof text, "the console window is %d x %d; kv570 needs at least %d x %d", columns, rows,
                kColumns, kRows);
  return text;
}

// The program's buffer at exactly 80 x 25 where the console allows it (the
// window first, as a buffer may not be smaller than its window); otherwise a
// larger one of which the top left 80 x 25 is used.
bool size_screen_buffer(HANDLE screen) {
  const SMALL_RECT window{0, 0, kColumns - 1, kRows - 1};
  ::SetConsoleWindowInfo(screen, TRUE, &window);
  ::SetConsoleScreenBufferSize(screen, COORD{kColumns, kRows});
  CONSOLE_SCREEN_BUFFER_INFO info{};
  return ::GetConsoleScreenBufferInfo(screen, &info) != 0 && info.dwSize.X >= kColumns && info.dwSize.Y >= kRows;
}

}  // namespace

struct WindowsConsole::State {
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE screen = INVALID_HANDLE_VALUE;
  DWORD program_input_mode = 0;
  std::uint8_t startup_attribute = 0x07;

  std::array<CHAR_INFO, kColumns * kRows> cells{};
  // The cells written since the last flush, as a rectangle (empty: left > right).
  SHORT dirty_left = kColumns;
  SHORT dirty_top = kRows;
  SHORT dirty_right = -1;
  SHORT dirty_bottom = -1;
  SHORT cursor_column = 0;
  SHORT cursor_row = 0;

  void mark(SHORT column, SHORT row) {
    dirty_left = std::min(dirty_left, column);
    dirty_right = std::max(dirty_right, column);
    dirty_top = std::min(dirty_top, row);
    dirty_bottom = std::max(dirty_bottom, row);
  }

  void mark_all() {
    mark(0, 0);
    mark(kColumns - 1, kRows - 1);
  }

  void show() {
    if (dirty_left <= dirty_right) {
      SMALL_RECT region{dirty_left, dirty_top, dirty_right, dirty_bottom};
      ::WriteConsoleOutputW(screen, cells.data(), COORD{kColumns, kRows}, COORD{dirty_left, dirty_top}, &region);
      dirty_left = kColumns;
      dirty_top = kRows;
      dirty_right = dirty_bottom = -1;
    }
    ::SetConsoleCursorPosition(screen, COORD{cursor_column, cursor_row});
  }

  void repaint() {
    mark_all();
    show();
  }
};

WindowsConsole::WindowsConsole() : state_(std::make_unique<State>()) {}

std::unique_ptr<WindowsConsole> WindowsConsole::open(std::string& error) {
  if (g_console_open) {
    error = "the console is already in use";
    return nullptr;
  }
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD input_mode = 0;
  DWORD output_mode = 0;
  if (::GetConsoleMode(input, &input_mode) == 0 || ::GetConsoleMode(output, &output_mode) == 0) {
    error = "standard input and output must be a console";
    return nullptr;
  }
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (::GetConsoleScreenBufferInfo(output, &info) == 0) {
    error = "the console cannot be used: " + system_message(::GetLastError());
    return nullptr;
  }
  error = window_size_problem(info);
  if (!error.empty()) return nullptr;

  ConsoleRestore restore{input, INVALID_HANDLE_VALUE, input_mode, 0, {}};
  // Insert and quick edit mode are set only together with the extended flags.
  if ((input_mode & (ENABLE_INSERT_MODE | ENABLE_QUICK_EDIT_MODE)) != 0) {
    restore.original_input_mode |= ENABLE_EXTENDED_FLAGS;
  }
  restore.original_output = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          nullptr, OPEN_EXISTING, 0, nullptr);
  if (restore.original_output == INVALID_HANDLE_VALUE ||
      ::GetConsoleMode(restore.original_output, &restore.original_output_mode) == 0 ||
      ::GetConsoleCursorInfo(restore.original_output, &restore.original_cursor) == 0) {
    error = "the console cannot be used: " + system_message(::GetLastError());
    if (restore.original_output != INVALID_HANDLE_VALUE) ::CloseHandle(restore.original_output);
    return nullptr;
  }

  std::unique_ptr<WindowsConsole> console(new WindowsConsole());
  State& state = *console->state_;
  state.input = input;
  WORD attribute = info.wAttributes;
  DWORD read = 0;
  ::ReadConsoleOutputAttribute(output, &attribute, 1, info.dwCursorPosition, &read);
  state.startup_attribute = static_cast<std::uint8_t>(attribute & kColourBits);

  state.screen = ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                             nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (state.screen == INVALID_HANDLE_VALUE) {
    error = "the console cannot make a screen buffer: " + system_message(::GetLastError());
    ::CloseHandle(restore.original_output);
    return nullptr;
  }
  if (!size_screen_buffer(state.screen)) {
    ::CloseHandle(state.screen);
    state.screen = INVALID_HANDLE_VALUE;
    ::CloseHandle(restore.original_output);
    error = "the console cannot hold an 80 x 25 screen buffer";
    return nullptr;
  }
  for (CHAR_INFO& cell : state.cells) cell = CHAR_INFO{{L' '}, state.startup_attribute};

  g_restore = restore;
  ::SetConsoleCtrlHandler(on_console_control, TRUE);
  // Keys one by one and without echo; Ctrl-C stays the console's, to end the program.
  state.program_input_mode = ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS;
  ::SetConsoleMode(input, state.program_input_mode);
  ::SetConsoleActiveScreenBuffer(state.screen);
  g_console_open = true;
  state.repaint();
  return console;
}

WindowsConsole::~WindowsConsole() {
  if (state_ == nullptr || state_->screen == INVALID_HANDLE_VALUE) return;
  restore_console_now();
  ::SetConsoleCtrlHandler(on_console_control, FALSE);
  ::CloseHandle(state_->screen);
  ::CloseHandle(g_restore.original_output);
  g_console_open = false;
}

void WindowsConsole::clear(std::uint8_t attribute) {
  for (CHAR_INFO& cell : state_->cells) cell = CHAR_INFO{{L' '}, static_cast<WORD>(attribute & kColourBits)};
  state_->mark_all();
}

void WindowsConsole::put_char(int column, int row, std::uint8_t code, std::uint8_t attribute) {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  CHAR_INFO& cell = state_->cells[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))];
  cell.Char.UnicodeChar = static_cast<WCHAR>(cp437_to_unicode(code));
  cell.Attributes = static_cast<WORD>(attribute & kColourBits);
  state_->mark(static_cast<SHORT>(column - 1), static_cast<SHORT>(row - 1));
}

void WindowsConsole::move_cursor(int column, int row) {
  state_->cursor_column = static_cast<SHORT>(std::clamp(column, 1, static_cast<int>(kColumns)) - 1);
  state_->cursor_row = static_cast<SHORT>(std::clamp(row, 1, static_cast<int>(kRows)) - 1);
}

void WindowsConsole::set_cursor_shape(CursorShape shape) {
  const CONSOLE_CURSOR_INFO cursor{kBlockCursorSize, shape == CursorShape::Block ? TRUE : FALSE};
  ::SetConsoleCursorInfo(state_->screen, &cursor);
}

void WindowsConsole::flush() { state_->show(); }

void WindowsConsole::discard_typeahead() { ::FlushConsoleInputBuffer(state_->input); }

std::uint16_t WindowsConsole::wait_raw_key() {
  state_->show();
  for (;;) {
    INPUT_RECORD record{};
    DWORD count = 0;
    if (::ReadConsoleInputW(state_->input, &record, 1, &count) == 0) end_as_console_gone();
    if (count == 0) continue;
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      state_->repaint();
      continue;
    }
    if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
    const KEY_EVENT_RECORD& event = record.Event.KeyEvent;
    const DWORD modifiers = event.dwControlKeyState;
    ConsoleKeyPress key;
    key.virtual_key = event.wVirtualKeyCode;
    key.scan_code = event.wVirtualScanCode;
    key.character = static_cast<char16_t>(event.uChar.UnicodeChar);
    key.enhanced = (modifiers & ENHANCED_KEY) != 0;
    key.shift = (modifiers & SHIFT_PRESSED) != 0;
    key.ctrl = (modifiers & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
    key.alt = (modifiers & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
    // AltGr reports Ctrl and Alt together and types a character of its own.
    if (key.ctrl && key.alt && key.character != 0) key.ctrl = key.alt = false;
    if (const auto raw = raw_code_for_key_press(key)) return *raw;
    // Keys the PC keyboard has no code for are dropped.
  }
}

void WindowsConsole::sound_tone(int frequency_hz, int duration_ms) {
  state_->show();
  // The frequencies Beep takes.
  ::Beep(static_cast<DWORD>(std::clamp(frequency_hz, 37, 32767)), static_cast<DWORD>(std::max(duration_ms, 0)));
}

void WindowsConsole::run_shell() {
  std::wstring interpreter(MAX_PATH, L'\0');
  const DWORD length = ::GetEnvironmentVariableW(L"COMSPEC", interpreter.data(), MAX_PATH);
  interpreter.resize(length > 0 && length < MAX_PATH ? length : 0);
  if (interpreter.empty()) interpreter = L"cmd.exe";

  state_->show();
  // The interpreter gets the console as it was before the program.
  restore_console_now();

  std::wstring command_line = L"\"" + interpreter + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  g_shell_running = true;
  if (::CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       &process) != 0) {
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  } else {
    std::fprintf(stderr, "kv570: cannot start the command interpreter %s: %s\n", utf8_from_wide(interpreter).c_str(),
                 system_message(::GetLastError()).c_str());
  }
  g_shell_running = false;

  ::SetConsoleMode(state_->input, state_->program_input_mode);
  ::SetConsoleActiveScreenBuffer(state_->screen);
  state_->repaint();
}

std::uint8_t WindowsConsole::startup_attribute() const { return state_->startup_attribute; }

}  // namespace kv570
