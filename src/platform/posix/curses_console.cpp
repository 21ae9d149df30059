#include "platform/posix/curses_console.h"

#include <curses.h>
#include <langinfo.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string_view>

#include "console/cp437.h"
#include "platform/posix/terminal_keys.h"
#include "platform/posix/terminal_style.h"

// term.h defines capability names (lines, columns, bell, ...) as macros, so it comes last.
#include <term.h>

namespace kv570 {

namespace {

constexpr int kEscapeDelayMs = 25;
constexpr wint_t kEscape = 0x1B;
constexpr wchar_t kPlaceholder = L'?';

// What one code page 437 code is drawn as on this terminal.
struct Glyph {
  wchar_t wide = L' ';
  char line_drawing_letter = 0;  // nonzero: draw this character of the terminal's line-drawing set
};

std::array<Glyph, 256> make_glyphs(bool unicode) {
  std::array<Glyph, 256> glyphs{};
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    Glyph& glyph = glyphs[c];
    const auto wide = static_cast<wchar_t>(cp437_to_unicode(c));
    if (unicode) {
      // A character the terminal would not give exactly one cell would shift the row.
      glyph.wide = ::wcwidth(wide) == 1 ? wide : kPlaceholder;
    } else if (wide == L' ' || wide == L'\u00A0') {
      glyph.wide = L' ';
    } else if (c >= 0x20 && c < 0x7F) {
      glyph.wide = wide;
    } else if (is_cp437_line_drawing(c)) {
      glyph.line_drawing_letter = cp437_line_drawing_letter(c);
    } else {
      glyph.wide = kPlaceholder;
    }
  }
  return glyphs;
}

// --- Restoring the terminal from a signal handler -------------------------
// Only async-signal-safe calls there: the sequences that leave the program's
// screen mode were looked up at start, and the terminal modes were saved
// before the library changed them.

constexpr std::array<int, 4> kRestoringSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

struct SignalRestore {
  termios shell_modes{};
  std::array<char, 512> sequence{};
  std::size_t sequence_length = 0;
  std::array<struct sigaction, kRestoringSignals.size()> original_actions{};
};

SignalRestore g_restore;
bool g_console_open = false;

void restore_terminal_now() {
  std::size_t written = 0;
  while (written < g_restore.sequence_length) {
    const ssize_t n = ::write(STDOUT_FILENO, g_restore.sequence.data() + written, g_restore.sequence_length - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  ::tcsetattr(STDIN_FILENO, TCSANOW, &g_restore.shell_modes);
}

// Installed with SA_RESETHAND: the re-raised signal takes its default action
// once the handler returns, so the process ends with the conventional status.
void restore_terminal_and_end(int signal_number) {
  restore_terminal_now();
  ::raise(signal_number);
}

// Copies a capability's string without its "$<n>" padding marks, which only
// the library's output routine understands; returns the length copied.
std::size_t copy_capability(const char* name, char* destination, std::size_t room) {
  const char* value = ::tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return 0;
  std::size_t length = 0;
  for (const char* p = value; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    if (length < room) destination[length++] = *p;
  }
  return length;
}

void prepare_signal_restore() {
  g_restore.sequence_length = 0;
  for (const char* name : {"sgr0", "op", "cnorm", "rmkx", "rmcup"}) {
    g_restore.sequence_length +=
        copy_capability(name, g_restore.sequence.data() + g_restore.sequence_length,
                        g_restore.sequence.size() - g_restore.sequence_length);
  }
}

void install_signal_handlers() {
  for (std::size_t i = 0; i < kRestoringSignals.size(); ++i) {
    // A signal the caller chose to ignore (nohup, a background job) stays ignored.
    if (g_restore.original_actions[i].sa_handler == SIG_IGN) continue;
    struct sigaction action{};
    action.sa_handler = restore_terminal_and_end;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    ::sigaction(kRestoringSignals[i], &action, nullptr);
  }
}

void save_original_signal_actions() {
  for (std::size_t i = 0; i < kRestoringSignals.size(); ++i) {
    ::sigaction(kRestoringSignals[i], nullptr, &g_restore.original_actions[i]);
  }
}

void restore_original_signal_actions() {
  for (std::size_t i = 0; i < kRestoringSignals.size(); ++i) {
    ::sigaction(kRestoringSignals[i], &g_restore.original_actions[i], nullptr);
  }
}

// Ctrl-Z: the library's own stop handler ends its screen, stops the process
// and on fg brings the screen back, but it turns the keypad's application
// mode on again only when a key read starts. The read that was waiting goes
// on after the stop, and would take the cursor keys for Esc and letters; so
// the keypad mode is switched on right after the library's handler.
struct StopHandlerWrap {
  struct sigaction library_action {};
  bool wrapped = false;
  std::array<char, 64> keypad_on{};
  std::size_t keypad_on_length = 0;
};

StopHandlerWrap g_stop;

void stop_then_switch_keypad_on(int signal_number) {
  g_stop.library_action.sa_handler(signal_number);
  [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, g_stop.keypad_on.data(), g_stop.keypad_on_length);
}

void wrap_library_stop_handler() {
  g_stop.wrapped = false;
  ::sigaction(SIGTSTP, nullptr, &g_stop.library_action);
  const auto handler = g_stop.library_action.sa_handler;
  if ((g_stop.library_action.sa_flags & SA_SIGINFO) != 0 || handler == SIG_DFL || handler == SIG_IGN) return;
  g_stop.keypad_on_length = copy_capability("smkx", g_stop.keypad_on.data(), g_stop.keypad_on.size());
  struct sigaction action = g_stop.library_action;
  action.sa_handler = stop_then_switch_keypad_on;
  g_stop.wrapped = ::sigaction(SIGTSTP, &action, nullptr) == 0;
}

void unwrap_library_stop_handler() {
  if (g_stop.wrapped) ::sigaction(SIGTSTP, &g_stop.library_action, nullptr);
  g_stop.wrapped = false;
}

// The terminal input is gone for good (it no longer delivers keys): end as
// on a hang-up, terminal restored.
[[noreturn]] void end_as_hung_up() {
  restore_terminal_now();
  ::signal(SIGHUP, SIG_DFL);
  ::raise(SIGHUP);
  std::_Exit(128 + SIGHUP);
}

// Checks, without writing anything to the terminal, that the program can run
// on it. Returns an empty text when it can.
std::string probe_terminal() {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    return "standard input and output must be a terminal";
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') return "TERM is not set; kv570 needs to know the terminal type";
  int setup_error = 0;
  if (::setupterm(nullptr, STDOUT_FILENO, &setup_error) != OK) {
    return std::string("the terminal type \"") + term + "\" is not known";
  }
  std::string problem;
  const char* cup = ::tigetstr("cup");
  const int columns_available = ::tigetnum("cols");
  const int rows_available = ::tigetnum("lines");
  if (cup == nullptr || cup == reinterpret_cast<const char*>(-1)) {
    problem = std::string("the terminal type \"") + term + "\" cannot place the cursor";
  } else if (columns_available < Console::kColumns || rows_available < Console::kRows) {
    char text[96];
    std::snprintf(text, sizeof text, "the terminal is %d x %d; kv570 needs at least %d x %d", columns_available,
                  rows_available, Console::kColumns, Console::kRows);
    problem = text;
  }
  ::del_curterm(cur_term);
  return problem;
}

attr_t curses_attributes(const CellStyle& style) {
  attr_t attributes = A_NORMAL;
  if (style.bold) attributes |= A_BOLD;
  if (style.blink) attributes |= A_BLINK;
  if (style.reverse) attributes |= A_REVERSE;
  return attributes;
}

}  // namespace

struct CursesConsole::State {
  struct Cell {
    std::uint8_t code = ' ';
    std::uint8_t attribute = 0x07;
  };

  SCREEN* screen = nullptr;
  std::array<Cell, kColumns * kRows> shadow{};
  std::array<Glyph, 256> glyphs{};
  std::array<CellStyle, 256> styles{};
  int cursor_column = 1;
  int cursor_row = 1;
  bool linux_console = false;

  void draw_cell(int column, int row) {
    const Cell& cell = shadow[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))];
    const CellStyle& style = styles[cell.attribute];
    const Glyph& glyph = glyphs[cell.code];
    const attr_t attributes = curses_attributes(style);
    // Drawing past the edge of a terminal made smaller meanwhile fails harmlessly.
    if (glyph.line_drawing_letter != 0) {
      mvwaddch(stdscr, row - 1, column - 1,
               NCURSES_ACS(glyph.line_drawing_letter) | attributes | static_cast<chtype>(COLOR_PAIR(style.pair)));
    } else {
      const wchar_t text[2] = {glyph.wide, L'\0'};
      cchar_t character;
      setcchar(&character, text, attributes, style.pair, nullptr);
      mvwadd_wch(stdscr, row - 1, column - 1, &character);
    }
  }

  void draw_all() {
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) draw_cell(column, row);
    }
  }

  void show() {
    wmove(stdscr, cursor_row - 1, cursor_column - 1);
    wrefresh(stdscr);
  }

  // An Esc that came with more input in the same instant began a sequence
  // the terminal description does not know (Alt+key, Ctrl+cursor key, ...):
  // the rest is dropped with it. Returns whether there was a rest.
  bool drop_rest_of_sequence() {
    nodelay(stdscr, TRUE);
    bool dropped = false;
    wint_t rest = 0;
    for (;;) {
      const int kind = wget_wch(stdscr, &rest);
      if (kind == ERR) break;
      if (kind == KEY_CODE_YES && rest == KEY_RESIZE) repaint();
      dropped = true;
    }
    nodelay(stdscr, FALSE);
    return dropped;
  }

  // The whole screen again from the shadow copy, after the terminal was
  // used by someone else or changed its size.
  void repaint() {
    werase(stdscr);
    draw_all();
    clearok(curscr, TRUE);
    show();
  }
};

CursesConsole::CursesConsole() : state_(std::make_unique<State>()) {}

std::unique_ptr<CursesConsole> CursesConsole::open(std::string& error) {
  if (g_console_open) {
    error = "the terminal is already in use";
    return nullptr;
  }
  // Only the character type: numbers keep the C locale's decimal point.
  std::setlocale(LC_CTYPE, "");
  const bool unicode = std::string_view(::nl_langinfo(CODESET)) == "UTF-8";

  error = probe_terminal();
  if (!error.empty()) return nullptr;

  ::tcgetattr(STDIN_FILENO, &g_restore.shell_modes);
  save_original_signal_actions();
  std::unique_ptr<CursesConsole> console(new CursesConsole());
  State& state = *console->state_;
  state.screen = ::newterm(nullptr, stdout, stdin);
  if (state.screen == nullptr) {
    error = "the terminal could not be prepared";
    return nullptr;
  }
  g_console_open = true;
  ::cbreak();
  ::noecho();
  ::keypad(stdscr, TRUE);
  define_keypad_keys();
  ::intrflush(stdscr, FALSE);
  ::set_escdelay(kEscapeDelayMs);

  TerminalPalette palette;
  if (::has_colors() && ::start_color() == OK) palette = choose_palette(COLORS, COLOR_PAIRS);
  for (const ColourPair& pair : palette_colour_pairs(palette)) {
    ::init_pair(pair.number, pair.foreground, pair.background);
  }
  for (std::size_t attribute = 0; attribute < state.styles.size(); ++attribute) {
    state.styles[attribute] = style_for_attribute(static_cast<std::uint8_t>(attribute), palette);
  }
  state.glyphs = make_glyphs(unicode);
  const char* term = std::getenv("TERM");
  state.linux_console = term != nullptr && std::string_view(term).starts_with("linux");

  prepare_signal_restore();
  install_signal_handlers();
  wrap_library_stop_handler();
  state.draw_all();
  return console;
}

CursesConsole::~CursesConsole() {
  if (state_ == nullptr || state_->screen == nullptr) return;
  unwrap_library_stop_handler();
  ::endwin();
  ::delscreen(state_->screen);
  restore_original_signal_actions();
  g_console_open = false;
}

void CursesConsole::clear(std::uint8_t attribute) {
  state_->shadow.fill({' ', attribute});
  state_->draw_all();
}

void CursesConsole::put_char(int column, int row, std::uint8_t code, std::uint8_t attribute) {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  state_->shadow[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))] = {code, attribute};
  state_->draw_cell(column, row);
}

void CursesConsole::move_cursor(int column, int row) {
  state_->cursor_column = std::clamp(column, 1, kColumns);
  state_->cursor_row = std::clamp(row, 1, kRows);
}

void CursesConsole::set_cursor_shape(CursorShape shape) {
  if (shape == CursorShape::Hidden) {
    ::curs_set(0);
    return;
  }
  // Some terminals' "very visible" sequence (screen, tmux) only changes the
  // cursor's look and does not show a hidden one: show it first, then make it
  // the block where the terminal has one.
  ::curs_set(1);
  ::curs_set(2);
}

void CursesConsole::flush() { state_->show(); }

void CursesConsole::discard_typeahead() { ::flushinp(); }

std::uint16_t CursesConsole::wait_raw_key() {
  for (;;) {
    state_->show();
    wint_t input = 0;
    errno = 0;
    const int kind = ::wget_wch(stdscr, &input);
    if (kind == KEY_CODE_YES) {
      if (input == KEY_RESIZE) {
        state_->repaint();
        continue;
      }
      if (const auto raw = raw_code_for_terminal_key(static_cast<int>(input))) return *raw;
    } else if (kind == OK) {
      if (input == kEscape && state_->drop_rest_of_sequence()) continue;
      if (const auto raw = raw_code_for_terminal_char(static_cast<char32_t>(input))) return *raw;
    } else if (errno != EINTR) {
      end_as_hung_up();
    }
    // Keys the PC keyboard has no code for are dropped.
  }
}

void CursesConsole::sound_tone(int frequency_hz, int duration_ms) {
  state_->show();
  if (!state_->linux_console) {
    ::beep();
    return;
  }
  // The Linux console sets its bell's pitch and length by escape sequences;
  // the last two put back its defaults for other programs.
  char sequence[64];
  const int length = std::snprintf(sequence, sizeof sequence, "\033[10;%d]\033[11;%d]\a\033[10]\033[11]",
                                   std::clamp(frequency_hz, 0, 32767), std::clamp(duration_ms, 0, 1999));
  if (length > 0 && static_cast<std::size_t>(length) < sizeof sequence) {
    if (::write(STDOUT_FILENO, sequence, static_cast<std::size_t>(length)) < 0) ::beep();
  }
}

void CursesConsole::run_shell() {
  const char* shell = std::getenv("SHELL");
  if (shell == nullptr || *shell == '\0') shell = "/bin/sh";

  state_->show();
  ::def_prog_mode();
  ::endwin();

  // As system() does: the shell's Ctrl-C and Ctrl-\ are for the shell, not for us.
  struct sigaction ignore{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction our_interrupt{};
  struct sigaction our_quit{};
  ::sigaction(SIGINT, &ignore, &our_interrupt);
  ::sigaction(SIGQUIT, &ignore, &our_quit);

  const pid_t child = ::fork();
  if (child == 0) {
    restore_original_signal_actions();
    ::execl(shell, shell, static_cast<char*>(nullptr));
    const char* reason = std::strerror(errno);
    std::fprintf(stderr, "kv570: cannot start the shell %s: %s\n", shell, reason);
    ::_exit(127);
  }
  if (child > 0) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }

  // A shell with job control may leave the terminal to its own process group.
  if (::tcgetpgrp(STDIN_FILENO) != ::getpgrp()) {
    struct sigaction our_ttou{};
    ::sigaction(SIGTTOU, &ignore, &our_ttou);
    ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
    ::sigaction(SIGTTOU, &our_ttou, nullptr);
  }
  ::sigaction(SIGINT, &our_interrupt, nullptr);
  ::sigaction(SIGQUIT, &our_quit, nullptr);

  ::reset_prog_mode();
  state_->repaint();
}

}  // namespace kv570
