#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "files/file_system.h"

namespace kv570::testing {

// A file-size limit (as `ulimit -f` sets it) for the test's own process
// while this lives, with the programs' handling of the signal it sends.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    keep_running_past_file_size_limit();
    set_ = ::getrlimit(RLIMIT_FSIZE, &saved_) == 0;
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    set_ = set_ && ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    if (!set_) ADD_FAILURE() << "the file-size limit could not be set";
  }
  ~FileSizeLimit() {
    if (set_) ::setrlimit(RLIMIT_FSIZE, &saved_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  bool set_ = false;
};

}  // namespace kv570::testing
