#include "platform/posix/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kv570 {

namespace {

// Replacements racing with the locking would each make it try again; this many is a program that never stops.
constexpr int kLockAttempts = 16;

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

NamedFileLock lock_named_file(const std::string& path, int& fd) {
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    // Nothing but a regular file is opened: opening a device can act on it.
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0) return errno == ENOENT ? NamedFileLock::kNoFile : NamedFileLock::kFailed;
    if (!S_ISREG(named.st_mode)) return NamedFileLock::kNoFile;
    constexpr int kFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int opened = ::open(path.c_str(), O_RDONLY | kFlags);
    // Any descriptor holds the lock: one the user may write to, when not read.
    if (opened < 0 && errno == EACCES) opened = ::open(path.c_str(), O_WRONLY | kFlags);
    if (opened < 0) {
      if (errno == ENOENT) continue;
      return NamedFileLock::kFailed;
    }
    struct stat locked {};
    if (::fstat(opened, &locked) != 0 || !S_ISREG(locked.st_mode)) {
      ::close(opened);
      return NamedFileLock::kNoFile;
    }
    int result = 0;
    while ((result = ::flock(opened, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (result != 0) {
      const int error = errno;
      ::close(opened);
      errno = error;
      return error == EWOULDBLOCK ? NamedFileLock::kInUse : NamedFileLock::kFailed;
    }
    if (::stat(path.c_str(), &named) == 0 && same_file(named, locked)) {
      fd = opened;
      return NamedFileLock::kHeld;
    }
    ::close(opened);
  }
  errno = EAGAIN;
  return NamedFileLock::kInUse;
}

}  // namespace kv570
