#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace kv570::testing {

// The kv570-radio-sim program, started with arguments and --strict-pauses
// (so a link that cuts a pause short gets NAK and fails its test); `device`
// is the pseudo-terminal it printed (empty when it did not start).
class RadioSimProcess {
 public:
  RadioSimProcess(const std::string& program, const std::vector<std::string>& arguments) {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    words.push_back("--strict-pauses");
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The first line is the device; give up after a few seconds rather than hang.
    for (;;) {
      pollfd pfd{out[0], POLLIN, 0};
      if (pid_ < 0 || ::poll(&pfd, 1, 5000) <= 0) break;
      char c = 0;
      if (::read(out[0], &c, 1) != 1 || c == '\n') break;
      device += c;
    }
    ::close(out[0]);
  }
  ~RadioSimProcess() { stop(); }
  RadioSimProcess(const RadioSimProcess&) = delete;
  RadioSimProcess& operator=(const RadioSimProcess&) = delete;

  // Ends the simulator as Ctrl+C would; its exit status, -1 when it failed.
  int stop() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string device;

 private:
  pid_t pid_ = -1;
};

}  // namespace kv570::testing
