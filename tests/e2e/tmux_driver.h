#pragma once

// Drives real programs in a real terminal: each TmuxTerminal is a private
// tmux server with one detached session of a fixed size, running one
// command. Keys go in with send-keys, the screen comes out with
// capture-pane, the command's exit status from the dead pane.
//
// The programs drop keys typed ahead, so send one key and let the screen
// settle before the next: press() does both.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv570::e2e {

using namespace std::chrono_literals;

// The folder the programs are built in, and the main program.
std::string binary_path(std::string_view program_name);
inline std::string kv570_path() { return binary_path("kv570"); }

// A program run to its end without a terminal: standard input is empty.
struct ProgramRun {
  int exit_status = -1;  // 128 + signal number when a signal ended it
  std::string standard_output;
  std::string standard_error;
};
// `environment` entries are "NAME=value" (set) or "NAME" (removed).
ProgramRun run_to_completion(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {});

inline constexpr int kDefaultColour = -1;

// How one cell looks on the terminal: colours as the terminal numbers them
// (0-7 normal, 8-15 bright, kDefaultColour for the terminal's own).
struct CellLook {
  int foreground = kDefaultColour;
  int background = kDefaultColour;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const CellLook&) const = default;
};
std::string describe(const CellLook& look);

// The terminal's screen at one moment.
struct TerminalCapture {
  // Rows from the top, each as the characters of its cells (UTF-8), one per
  // cell, trailing blanks included; line-drawing characters shown as the
  // Unicode characters the terminal draws.
  std::vector<std::string> rows;
  std::vector<std::vector<CellLook>> looks;
  bool cursor_visible = false;
  int cursor_column = 1;  // from 1
  int cursor_row = 1;     // from 1

  // Row `row` (from 1); columns [column, column + length) of it.
  const std::string& row(int row) const;
  std::string text_at(int column, int row, int length) const;
  CellLook look(int column, int row) const;
  bool contains(std::string_view text) const;
  // All rows, each followed by a line feed: for failure messages.
  std::string text() const;
};

// Parses capture-pane -e output (SGR colour codes, SO/SI line-drawing shifts).
TerminalCapture parse_capture(std::string_view escaped_text, int columns, int rows);

struct TerminalOptions {
  int columns = 80;
  int rows = 25;
  // TERM inside the terminal: "screen" has 8 colours, "tmux-256color" 256, "vt100" none.
  std::string terminal_type = "screen";
  // Environment of the command, "NAME=value"; a UTF-8 locale unless overridden.
  std::vector<std::string> environment = {"LC_ALL=C.UTF-8"};
};

class TmuxTerminal {
 public:
  // Starts `command` (program and arguments, no shell) in a new terminal.
  // The command's working directory is a fresh folder (working_directory()).
  explicit TmuxTerminal(const std::vector<std::string>& command, const TerminalOptions& options = {});
  ~TmuxTerminal();
  TmuxTerminal(const TmuxTerminal&) = delete;
  TmuxTerminal& operator=(const TmuxTerminal&) = delete;

  // Empty when the terminal runs; otherwise why it could not be started.
  const std::string& error() const { return error_; }
  const std::string& working_directory() const { return directory_; }

  // One key by its tmux name: "Up", "Down", "Enter", "Escape", "F1", "y", "C-c".
  bool send_key(std::string_view key);
  // Characters typed literally.
  bool send_text(std::string_view text);
  // A key, then wait for the screen to settle.
  bool press(std::string_view key);
  bool type(std::string_view text);
  // A key (or one character typed) that changes the screen, then wait until
  // the change has shown and settled: quicker than press(), and it does not
  // take a program slow to react for one that is still. False when nothing
  // changes within `limit`.
  bool press_and_see(std::string_view key, std::chrono::milliseconds limit = 20s);
  bool type_and_see(std::string_view text, std::chrono::milliseconds limit = 20s);

  // Waits until the screen (text, colours, cursor) has not changed for
  // `quiet`; false when it still changes after `limit`.
  bool wait_until_still(std::chrono::milliseconds quiet = 300ms, std::chrono::milliseconds limit = 20s);
  // Waits until the text is on the screen; false after `limit`.
  bool wait_for_text(std::string_view text, std::chrono::milliseconds limit = 20s);
  // Waits until the screen meets the condition; false after `limit`.
  bool wait_until(const std::function<bool(const TerminalCapture&)>& condition,
                  std::chrono::milliseconds limit = 20s);
  // Waits for the command to end; its exit status (128 + signal number when
  // a signal ended it), nullopt if it still runs after `limit`.
  std::optional<int> wait_for_exit(std::chrono::milliseconds limit = 20s);

  TerminalCapture capture();
  // Keeps everything the command writes to the terminal, escape sequences
  // and all, from now until stop_recording(), which returns it: for screens
  // that pass too quickly to be captured (see replay()).
  bool start_recording();
  std::string stop_recording();
  // Changes the terminal's size, as when the user resizes the window.
  bool resize(int columns, int rows);
  // Sends a signal to the terminal's foreground process group, as the
  // terminal's own Ctrl-C does.
  bool signal_foreground(int signal_number);

 private:
  std::pair<int, std::string> tmux(std::vector<std::string> arguments);
  std::string snapshot();
  bool send_and_see(bool literal, std::string_view keys, std::chrono::milliseconds limit);

  std::string directory_;
  std::string socket_;
  std::string error_;
  int columns_;
  int rows_;
};

// The screen of a new terminal after it has been sent `output`, as a
// recording holds it; empty rows when the terminal could not be started.
TerminalCapture replay(std::string_view output, const TerminalOptions& options = {});

}  // namespace kv570::e2e
