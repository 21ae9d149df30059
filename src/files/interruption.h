#pragma once

#include <cstddef>
#include <string>

namespace kv570 {

// What the tool puts in order when it is interrupted (SIGINT, SIGTERM or
// SIGHUP; on Windows Ctrl-C, Ctrl-Break or the console closed) before it ends
// as the interruption ends it: its own temporary files are removed, and the
// note of the radio being written is added to the job log and shown on
// standard error, so a run cut short still says where it stopped.

// Installs the handlers; the tool's main() calls it once. An interruption the
// caller chose to ignore (nohup) stays ignored.
void put_in_order_when_interrupted();

// What the handlers do before the process ends; the tests call it directly.
void put_in_order_now();

// A temporary file of the tool, from its creation until it has its real
// name or is removed. Forgetting a file not noted does nothing. Any thread
// may note and forget files.
void note_temporary_file(const std::string& path);
void forget_temporary_file(const std::string& path);

// Forgets the temporary file named `path` at the end of the scope, by when it
// is renamed or removed.
class TemporaryFileScope {
 public:
  explicit TemporaryFileScope(const std::string& path) : path_(path) {}
  ~TemporaryFileScope() { forget_temporary_file(path_); }
  TemporaryFileScope(const TemporaryFileScope&) = delete;
  TemporaryFileScope& operator=(const TemporaryFileScope&) = delete;

 private:
  const std::string& path_;
};

// The most radios written at once, one on each port; each has a note of its own.
inline constexpr std::size_t kMaxGangPorts = 16;

// What an interruption now leaves for the radio on port `port` (0 to
// kMaxGangPorts - 1, in port order): `log_line` added to the job log
// `log_path` (none when empty) and `message` on standard error; each text
// complete with its line end. A later note of the same port replaces it;
// the notes of all ports are left in port order. Each port's notes come
// from one thread at a time.
void set_interruption_note(const std::string& log_path, const std::string& log_line, const std::string& message,
                           std::size_t port = 0);
void clear_interruption_note(std::size_t port = 0);

}  // namespace kv570
