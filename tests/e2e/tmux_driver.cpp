/*
 * Runs a program inside a private tmux server, so that a test can send it keys and read back its
 * screen with colours and cursor. The constructor makes a temporary folder for the socket, the
 * settings and the program's working directory; the destructor stops the server and deletes the
 * folder. Commands to the server are tmux client runs made with run_to_completion, which also
 * serves tests that need just a program's output and status. parse_capture turns a captured pane
 * into rows of text and looks, and the waiting methods poll until a condition or a time limit is
 * met. Failed starts are told by error(), not thrown.
 */
#include "e2e/tmux_driver.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "support/file_contents.h"

extern char** environ;

namespace kv570::e2e {

namespace {

// The pause between two looks; the tmux clients started for each look come on top of it.
constexpr auto kPollInterval = 25ms;
// After a key has shown its effect: long enough for the rest of a redraw.
constexpr auto kSettleTime = 150ms;

// A word for /bin/sh that stands for `text` exactly.
std::string shell_quoted(const std::string& text) {
  std::string quoted = "'";
  // Inside single quotes just the quote itself is special: the string is closed, an escaped quote
  // added and the string opened again, so it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Waits until the file exists; false after `limit`.
bool wait_for_file(const std::string& path, std::chrono::milliseconds limit) {
  const auto start = std::chrono::steady_clock::now();
  std::error_code ignored;
  // With an error_code a failing look counts as "not there yet" instead of throwing. The file is
  // looked for before the clock is read, so even a limit of zero gives one look.
  while (!std::filesystem::exists(path, ignored)) {
    if (std::chrono::steady_clock::now() - start >= limit) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

using kv570::testing::file_contents;

// The environment of this process with `changes` applied ("NAME=value" sets, "NAME" removes).
std::vector<std::string> environment_with(const std::vector<std::string>& changes) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) result.emplace_back(*entry);
  for (const std::string& change : changes) {
    // Without '=' find gives npos and substr takes the whole word, so "TMUX" is its own name.
    const std::string name = change.substr(0, change.find('='));
    // The '=' is part of the comparison, so removing TMUX leaves TMUX_PANE alone. The old entry
    // goes before the new one is added, so a changed name stands in the list once.
    std::erase_if(result, [&](const std::string& e) { return e.compare(0, name.size() + 1, name + "=") == 0; });
    if (change.find('=') != std::string::npos) result.push_back(change);
  }
  return result;
}

// The null-ended array exec wants. The pointers lead into `strings`, which must outlive them and
// stay unchanged.
std::vector<char*> pointers_to(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// A death by signal is told as shells do, 128 plus its number: SIGTERM (15) gives 143.
int decode_wait_status(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Reads both pipes to their end, whatever order the program writes in.
void drain(int out_fd, int err_fd, std::string& out, std::string& err) {
  // Both pipes are polled together: reading one to its end first could leave the program blocked
  // on the other, full one, and neither would ever end.
  std::array<pollfd, 2> fds = {{{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}}};
  std::array<std::string*, 2> sinks = {&out, &err};
  int open_count = 2;
  while (open_count > 0) {
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      // A hang-up without data counts as an event too; the read then returns 0 and the pipe is
      // closed below.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        // poll skips negative descriptors, so the array keeps its two places and the index still
        // matches the sink.
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
}

// The VT100 line-drawing set as a terminal draws it (shifted in with SO).
std::string line_drawing_character(char letter) {
  switch (letter) {
    case 'j': return "\u2518";
    case 'k': return "\u2510";
    case 'l': return "\u250C";
    case 'm': return "\u2514";
    case 'n': return "\u253C";
    case 'q': return "\u2500";
    case 't': return "\u251C";
    case 'u': return "\u2524";
    case 'v': return "\u2534";
    case 'w': return "\u252C";
    case 'x': return "\u2502";
    case 'a': return "\u2592";
    case '0': return "\u2588";
    case '`': return "\u25C6";
    case 'f': return "\u00B0";
    case 'g': return "\u00B1";
    case '~': return "\u00B7";
    default: return std::string(1, letter);
  }
}

// Applies one SGR sequence's parameters to the current look.
void apply_sgr(const std::vector<int>& parameters, CellLook& look) {
  // ESC[m without parameters means the same as ESC[0m: back to the default look.
  if (parameters.empty()) {
    look = {};
    return;
  }
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const int p = parameters[i];
    if (p == 0) {
      look = {};
    } else if (p == 1) {
      look.bold = true;
    } else if (p == 5) {
      look.blink = true;
    } else if (p == 7) {
      look.reverse = true;
    } else if (p == 22) {
      look.bold = false;
    } else if (p == 25) {
      look.blink = false;
    } else if (p == 27) {
      look.reverse = false;
    } else if (p >= 30 && p <= 37) {
      look.foreground = p - 30;
    } else if (p == 39) {
      look.foreground = kDefaultColour;
    } else if (p >= 40 && p <= 47) {
      look.background = p - 40;
    } else if (p == 49) {
      look.background = kDefaultColour;
    } else if (p >= 90 && p <= 97) {
      // Bright colours become 8 to 15: 91 gives 9, the same number as 38;5;9.
      look.foreground = p - 90 + 8;
    } else if (p >= 100 && p <= 107) {
      look.background = p - 100 + 8;
    } else if ((p == 38 || p == 48) && i + 2 < parameters.size() && parameters[i + 1] == 5) {
      (p == 38 ? look.foreground : look.background) = parameters[i + 2];
      // Steps over the 5 and the colour number. Read as codes of their own, the rest of 38;5;1
      // would switch on blink and bold.
      i += 2;
    } else if ((p == 38 || p == 48) && i + 4 < parameters.size() && parameters[i + 1] == 2) {
      // Steps over the 2 and the three colour parts; a part of 0 would otherwise reset the whole
      // look.
      i += 4;  // direct colour: not used by the programs
    }
  }
}

// Length of a character by its first byte. Bytes below 0xC0 count as one, so a walk through a row
// moves on whatever it meets.
std::size_t utf8_length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::string binary_path(std::string_view program_name) {
  return std::string(KV570_BINARY_DIR) + "/" + std::string(program_name);
}

// Runs argv to its end and collects what it writes. There is no time limit, so it suits only
// programs that end by themselves. If a pipe or the fork fails, the run is returned with its
// initial values.
ProgramRun run_to_completion(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
  ProgramRun run;
  // Copies, because exec takes pointers to writable text. The arrays are built before the fork, so
  // the child has nothing left to allocate.
  std::vector<std::string> arguments = argv;
  std::vector<std::string> variables = environment_with(environment);
  std::vector<char*> argument_pointers = pointers_to(arguments);
  std::vector<char*> variable_pointers = pointers_to(variables);
  int out_pipe[2];
  int err_pipe[2];
  // Close-on-exec keeps the pipe ends themselves out of the started program; the copies dup2 makes
  // on 1 and 2 do not carry the flag and stay open.
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) return run;
  if (::pipe2(err_pipe, O_CLOEXEC) != 0) {
    ::close(out_pipe[0]);
    ::close(out_pipe[1]);
    return run;
  }
  const pid_t child = ::fork();
  // If exec fails the child must leave by _exit, or it would go on as a second copy of the test
  // and flush its buffers again. 127 is the shell's status for a command not found.
  if (child == 0) {
    // A program that reads its input gets end of file instead of taking keys from the tester's
    // terminal.
    const int null_input = ::open("/dev/null", O_RDONLY);
    ::dup2(null_input, STDIN_FILENO);
    ::dup2(out_pipe[1], STDOUT_FILENO);
    ::dup2(err_pipe[1], STDERR_FILENO);
    ::execvpe(argument_pointers[0], argument_pointers.data(), variable_pointers.data());
    ::_exit(127);
  }
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  if (child < 0) {
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    return run;
  }
  // Drained before waitpid, because a program that writes more than a pipe holds would wait for a
  // reader and never end. The parent's write ends must be closed by now, or the pipes would never
  // report their end.
  drain(out_pipe[0], err_pipe[0], run.standard_output, run.standard_error);
  int status = 0;
  // A signal that interrupts the wait is no end of the child, so the wait is repeated.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  run.exit_status = decode_wait_status(status);
  return run;
}

std::string describe(const CellLook& look) {
  std::ostringstream text;
  text << "{foreground " << look.foreground << ", background " << look.background << (look.bold ? ", bold" : "")
       << (look.blink ? ", blink" : "") << (look.reverse ? ", reverse" : "") << "}";
  return text.str();
}

// Rows count from 1; 0 or a row past the last makes at() throw.
const std::string& TerminalCapture::row(int row) const { return rows.at(static_cast<std::size_t>(row - 1)); }

// Column and row count from 1, and a character counts as one cell. In a row "a─bc", column 3 with
// length 2 gives "bc", although b is the fifth byte. Cells past the end of the row are left out
// without an error.
std::string TerminalCapture::text_at(int column, int row_number, int length) const {
  // Rows are UTF-8: walk the characters to the wanted cells.
  const std::string& line = row(row_number);
  std::string text;
  int cell = 1;
  for (std::size_t i = 0; i < line.size(); ++cell) {
    const std::size_t n = utf8_length(static_cast<unsigned char>(line[i]));
    if (cell >= column && cell < column + length) text += line.substr(i, n);
    i += n;
  }
  return text;
}

// Takes the column first, both counted from 1, and throws outside the screen.
CellLook TerminalCapture::look(int column, int row_number) const {
  return looks.at(static_cast<std::size_t>(row_number - 1)).at(static_cast<std::size_t>(column - 1));
}

// Looks within single rows, so a text that runs on into the next row is not found.
bool TerminalCapture::contains(std::string_view wanted) const {
  for (const std::string& r : rows) {
    if (r.find(wanted) != std::string::npos) return true;
  }
  return false;
}

std::string TerminalCapture::text() const {
  std::string all;
  for (const std::string& r : rows) all += r + "\n";
  return all;
}

// Walks the text once: a colour sequence changes the current look, and a character adds one cell
// with that look. The result has exactly `rows` rows, each filled up to `columns` cells, so an
// empty text gives a blank screen.
TerminalCapture parse_capture(std::string_view escaped_text, int columns, int rows) {
  TerminalCapture capture;
  CellLook look;  // tmux carries the look over from one row to the next
  // Like the look, this stays in force from one row to the next.
  bool line_drawing = false;
  std::size_t i = 0;
  for (int r = 0; r < rows; ++r) {
    std::string text;
    std::vector<CellLook> looks;
    while (i < escaped_text.size() && escaped_text[i] != '\n') {
      const auto c = static_cast<unsigned char>(escaped_text[i]);
      if (c == 0x1B && i + 1 < escaped_text.size() && escaped_text[i + 1] == '[') {
        std::size_t end = i + 2;
        while (end < escaped_text.size() && (std::isdigit(static_cast<unsigned char>(escaped_text[end])) ||
                                             escaped_text[end] == ';' || escaped_text[end] == ':')) {
          ++end;
        }
        // Sequences with another last letter are skipped without touching the look.
        if (end < escaped_text.size() && escaped_text[end] == 'm') {
          std::vector<int> parameters;
          std::string_view list = escaped_text.substr(i + 2, end - i - 2);
          // "1;31" gives {1, 31}. An empty field reads as 0, and an empty list leaves no
          // parameters; both mean a reset. Colons separate like semicolons, so 38:5:9 is read too.
          while (!list.empty()) {
            const std::size_t separator = list.find_first_of(";:");
            parameters.push_back(std::atoi(std::string(list.substr(0, separator)).c_str()));
            if (separator == std::string_view::npos) break;
            list.remove_prefix(separator + 1);
          }
          apply_sgr(parameters, look);
        }
        i = end + 1;
      } else if (c == 0x0E || c == 0x0F) {
        // 0x0E (SO) switches the line-drawing set on, 0x0F (SI) off; neither takes up a cell.
        line_drawing = c == 0x0E;
        ++i;
      } else {
        const std::size_t n = utf8_length(c);
        // Just one-byte characters are redrawn; longer UTF-8 characters already are what they
        // show.
        text += line_drawing && n == 1 ? line_drawing_character(static_cast<char>(c))
                                       : std::string(escaped_text.substr(i, n));
        looks.push_back(look);
        i += n;
      }
    }
    if (i < escaped_text.size()) ++i;  // the line feed
    // tmux leaves out the cells nothing was written to: blanks in the terminal's own colours.
    while (static_cast<int>(looks.size()) < columns) {
      text += ' ';
      looks.emplace_back();
    }
    capture.rows.push_back(std::move(text));
    capture.looks.push_back(std::move(looks));
  }
  return capture;
}

TmuxTerminal::TmuxTerminal(const std::vector<std::string>& command, const TerminalOptions& options)
    : columns_(options.columns), rows_(options.rows) {
  std::string pattern = (std::filesystem::temp_directory_path() / "kv570-e2e-XXXXXX").string();
  // mkdtemp writes the real name over the X's in `pattern`. On failure directory_ stays empty,
  // which tells the destructor that there is nothing to clear away.
  if (::mkdtemp(pattern.data()) == nullptr) {
    error_ = std::string("cannot make a folder for the terminal: ") + std::strerror(errno);
    return;
  }
  directory_ = pattern;
  socket_ = directory_ + "/tmux.socket";
  {
    // Loaded when the server starts: nothing from the user's own tmux set-up.
    std::ofstream config(directory_ + "/tmux.conf");
    // A status line would take a row from the program. remain-on-exit keeps the pane after the
    // program's end, so that its status and last screen can still be read, and the empty format
    // keeps tmux from adding a line of its own to that screen.
    config << "set -g status off\n"
           << "set -g remain-on-exit on\n"
           << "set -g remain-on-exit-format ''\n"
           << "set -g default-terminal '" << options.terminal_type << "'\n";
  }
  // Detached, so the test needs no terminal itself, and with a fixed size. The program starts in
  // the temporary folder, so files it writes there go with it.
  std::vector<std::string> arguments = {"new-session", "-d", "-s", "e2e", "-x", std::to_string(columns_), "-y",
                                        std::to_string(rows_), "-c", directory_};
  for (const std::string& variable : options.environment) {
    // -e sets the variable inside the session, not for the tmux client.
    arguments.push_back("-e");
    arguments.push_back(variable);
  }
  // Given more than one word tmux runs the program itself, without a shell;
  // env makes sure there are two and replaces itself with the command.
  arguments.push_back("--");
  arguments.push_back("env");
  arguments.insert(arguments.end(), command.begin(), command.end());
  const auto [status, output] = tmux(arguments);
  if (status != 0) error_ = "tmux new-session failed (" + std::to_string(status) + "): " + output;
}

TmuxTerminal::~TmuxTerminal() {
  if (directory_.empty()) return;
  // A failed new-session may still have left a server running; the socket tells. It has to be
  // stopped before the folder goes, because it is reached through the socket in there.
  if (error_.empty() || std::filesystem::exists(socket_)) tmux({"kill-server"});
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

// Runs one tmux client on this terminal's own socket, away from the user's sessions. Returns its
// exit status and its output, followed by any error text.
std::pair<int, std::string> TmuxTerminal::tmux(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"tmux", "-S", socket_, "-f", directory_ + "/tmux.conf"});
  // The server, and so the command, starts with this client's environment: a
  // test binary run inside would take the sharding or the XML report of the
  // test that started it as its own and might run no test at all.
  const ProgramRun run = run_to_completion(arguments, {"TMUX", "TMUX_PANE", "LC_ALL=C.UTF-8", "GTEST_SHARD_INDEX",
                                                       "GTEST_TOTAL_SHARDS", "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT"});
  return {run.exit_status, run.standard_output + run.standard_error};
}

// Takes tmux key names such as "Enter" or "C-z". True means that tmux took the key, not that the
// program has acted on it.
bool TmuxTerminal::send_key(std::string_view key) {
  return tmux({"send-keys", "-t", "e2e", std::string(key)}).first == 0;
}

// -l turns key names off: "Enter" is typed as five letters.
bool TmuxTerminal::send_text(std::string_view text) {
  return tmux({"send-keys", "-t", "e2e", "-l", std::string(text)}).first == 0;
}

// Asks only for a quiet screen afterwards, so a key without effect gives true as well;
// press_and_see demands a change.
bool TmuxTerminal::press(std::string_view key) { return send_key(key) && wait_until_still(); }

// Sends byte by byte, so the text must be ASCII; a longer character would be torn apart.
bool TmuxTerminal::type(std::string_view text) {
  for (char c : text) {
    if (!send_text(std::string_view(&c, 1)) || !wait_until_still()) return false;
  }
  return true;
}

bool TmuxTerminal::send_and_see(bool literal, std::string_view keys, std::chrono::milliseconds limit) {
  // Taken before the key is sent: a quick redraw would otherwise already be part of `before` and
  // never be seen as a change.
  const std::string before = snapshot();
  if (!(literal ? send_text(keys) : send_key(keys))) return false;
  const auto start = std::chrono::steady_clock::now();
  while (snapshot() == before) {
    if (std::chrono::steady_clock::now() - start >= limit) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  // The limit starts anew here, so the whole call can take about twice `limit`.
  return wait_until_still(kSettleTime, limit);
}

bool TmuxTerminal::press_and_see(std::string_view key, std::chrono::milliseconds limit) {
  return send_and_see(false, key, limit);
}

bool TmuxTerminal::type_and_see(std::string_view text, std::chrono::milliseconds limit) {
  for (char c : text) {
    if (!send_and_see(true, std::string_view(&c, 1), limit)) return false;
  }
  return true;
}

// Text, colours and cursor as one string that is only compared, never parsed. With the cursor in
// it, a key that just moves the cursor counts as a change.
std::string TmuxTerminal::snapshot() {
  const auto screen = tmux({"capture-pane", "-p", "-e", "-N", "-t", "e2e"});
  const auto cursor = tmux({"display-message", "-p", "-t", "e2e", "#{cursor_flag} #{cursor_x} #{cursor_y}"});
  return screen.second + "\x1F" + cursor.second;
}

bool TmuxTerminal::wait_until_still(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
  const auto start = std::chrono::steady_clock::now();
  std::string last = snapshot();
  // Counted from the last change seen: with a quiet time of 150 ms and a change noted at 400 ms,
  // true comes at 550 ms at the earliest.
  auto last_change = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < limit) {
    std::this_thread::sleep_for(kPollInterval);
    std::string now = snapshot();
    if (now != last) {
      last = std::move(now);
      last_change = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - last_change >= quiet) {
      return true;
    }
  }
  return false;
}

bool TmuxTerminal::wait_for_text(std::string_view text, std::chrono::milliseconds limit) {
  return wait_until([text](const TerminalCapture& screen) { return screen.contains(text); }, limit);
}

// The condition is tried before the clock is read, so it gets at least one look. A text still
// standing from an earlier step is accepted at once.
bool TmuxTerminal::wait_until(const std::function<bool(const TerminalCapture&)>& condition,
                              std::chrono::milliseconds limit) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    if (condition(capture())) return true;
    if (std::chrono::steady_clock::now() - start >= limit) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

// Polls the pane that remain-on-exit keeps after the program's end. Gives the exit status, 128
// plus the signal number, or nullopt when the time is up.
std::optional<int> TmuxTerminal::wait_for_exit(std::chrono::milliseconds limit) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const auto [status, output] = tmux(
        {"display-message", "-p", "-t", "e2e", "#{pane_dead}:#{pane_dead_status}:#{pane_dead_signal}:#{pid}"});
    // "1:3::4711" is an exit with status 3; "1::15:4711" is a death by signal 15 and gives 143.
    std::istringstream fields(output);
    std::string dead, exit_status, signal_number, server_pid;
    std::getline(fields, dead, ':');
    std::getline(fields, exit_status, ':');
    std::getline(fields, signal_number, ':');
    std::getline(fields, server_pid);
    if (status == 0 && dead == "1") {
      if (!signal_number.empty()) return 128 + std::atoi(signal_number.c_str());
      if (!exit_status.empty()) return std::atoi(exit_status.c_str());
      // The pane has closed but the server has not collected the exit status:
      // tmux 3.3 now and then misses the SIGCHLD; another one makes it look.
      const int pid = std::atoi(server_pid.c_str());
      // The check matters: kill with pid 0 would signal the test's own process group.
      if (pid > 0) ::kill(pid, SIGCHLD);
    }
    if (std::chrono::steady_clock::now() - start >= limit) return std::nullopt;
    std::this_thread::sleep_for(kPollInterval);
  }
}

// Screen and cursor come from two tmux calls, so they belong together only when the screen is
// still.
TerminalCapture TmuxTerminal::capture() {
  const auto screen = tmux({"capture-pane", "-p", "-e", "-N", "-t", "e2e"});
  TerminalCapture capture = parse_capture(screen.second, columns_, rows_);
  const auto cursor = tmux({"display-message", "-p", "-t", "e2e", "#{cursor_flag} #{cursor_x} #{cursor_y}"});
  std::istringstream fields(cursor.second);
  int flag = 0;
  fields >> flag >> capture.cursor_column >> capture.cursor_row;
  capture.cursor_visible = flag != 0;
  // tmux counts the cursor from 0, rows and looks here count from 1: "1 0 0" is a visible cursor
  // at column 1, row 1.
  ++capture.cursor_column;
  ++capture.cursor_row;
  return capture;
}

// Copies what the program writes from now on into a file; what already stands on the screen is not
// in it. The old marker must go first, or stop_recording would take it for the end of the new
// recording.
bool TmuxTerminal::start_recording() {
  const std::string recording = directory_ + "/recording";
  std::error_code ignored;
  std::filesystem::remove(recording + ".done", ignored);
  // The marker tells that cat has written everything it got.
  const std::string command = "cat > " + shell_quoted(recording) + "; : > " + shell_quoted(recording + ".done");
  return tmux({"pipe-pane", "-t", "e2e", command}).first == 0;
}

std::string TmuxTerminal::stop_recording() {
  const std::string recording = directory_ + "/recording";
  // pipe-pane without a command closes the pipe: cat then sees the end, and the marker follows. An
  // empty result can mean a failure or that nothing was written.
  if (tmux({"pipe-pane", "-t", "e2e"}).first != 0 || !wait_for_file(recording + ".done", 20s)) return "";
  return file_contents(recording);
}

// Shows recorded output in a fresh terminal and returns the resulting screen. Failures give a
// blank screen of the wanted size, not an error.
TerminalCapture replay(std::string_view output, const TerminalOptions& options) {
  std::string folder = (std::filesystem::temp_directory_path() / "kv570-replay-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return parse_capture("", options.columns, options.rows);
  const std::string path = folder + "/output";
  // The unnamed stream is closed at the end of this statement, so the file is complete before cat
  // opens it.
  std::ofstream(path, std::ios::binary) << output;
  TerminalCapture screen;
  {
    // The terminal settings of the programs: no echo, line feeds as they are.
    TmuxTerminal terminal({"sh", "-c", "stty -onlcr -echo; cat \"$0\"; : > \"$0.done\"; exec sleep 600", path},
                          options);
    // The marker tells that cat has written everything; tmux may still be drawing it, hence the
    // wait for a still screen.
    const bool shown = terminal.error().empty() && wait_for_file(path + ".done", 20s) && terminal.wait_until_still();
    screen = shown ? terminal.capture() : parse_capture("", options.columns, options.rows);
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return screen;
}

// The stored size changes only when tmux agreed, because capture cuts the screen by it. The call
// does not wait for the program to redraw.
bool TmuxTerminal::resize(int columns, int rows) {
  if (tmux({"resize-window", "-t", "e2e", "-x", std::to_string(columns), "-y", std::to_string(rows)}).first != 0) {
    return false;
  }
  columns_ = columns;
  rows_ = rows;
  return true;
}

// Signals the group in the foreground of the pane's terminal, as a key like Ctrl-C would. The
// pane's own process may be just the shell that started the program.
bool TmuxTerminal::signal_foreground(int signal_number) {
  const auto [status, output] = tmux({"display-message", "-p", "-t", "e2e", "#{pane_pid}"});
  if (status != 0) return false;
  // Field 8 of /proc/PID/stat: the foreground process group of the process's terminal.
  std::ifstream stat_file("/proc/" + std::to_string(std::atoi(output.c_str())) + "/stat");
  std::string stat;
  std::getline(stat_file, stat);
  // The name in field 2 stands in parentheses and may hold spaces or brackets itself, so the last
  // ')' is the sure place to count from; field 3 starts two characters on.
  const std::size_t after_name = stat.rfind(')');
  if (after_name == std::string::npos) return false;
  std::istringstream fields(stat.substr(after_name + 2));
  std::string field;
  // Leaves field 8 in `field`: after "4242 (sh) " the rest "S 1 4242 4242 34816 4250" ends with
  // group 4250.
  for (int n = 3; n <= 8 && fields >> field; ++n) {
  }
  const int foreground_group = std::atoi(field.c_str());
  // A negative pid addresses the whole group. 0 would mean the test's own group, and -1 stands for
  // no foreground group, so both are refused.
  return foreground_group > 0 && ::kill(-foreground_group, signal_number) == 0;
}

}  // namespace kv570::e2e
