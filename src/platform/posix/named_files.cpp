#include "files/named_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/interruption.h"
#include "platform/posix/error_reason.h"
#include "platform/posix/file_lock.h"
#include "platform/posix/replacement_file.h"

namespace kv570 {

namespace {

bool fail(std::string& failure, const std::string& path, int error) {
  failure = path + ": " + error_reason(error);
  return false;
}

// What `path` names when that is no regular file: a link (not followed), or a
// FIFO, device, socket or folder. Empty for a regular file or no file.
std::string not_a_regular_file(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
  return path + (S_ISLNK(st.st_mode) ? ": a symbolic link, not followed" : ": not a regular file");
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Writes, brings to the disk and closes; the descriptor is gone either way.
bool write_and_close(int fd, std::string_view contents) {
  const bool written = write_all(fd, contents) && ::fsync(fd) == 0;
  const int error = errno;
  const bool closed = ::close(fd) == 0;
  if (!written) errno = error;
  return written && closed;
}

// Files of the tool hold customers' names and telephone numbers: a new one
// is for its owner alone, as SAVE makes them.
constexpr mode_t kNewFileMode = 0600;

// Whether the user may write the file `path` names. Root may write any file,
// but a file nobody may write is as write-protected for root as for others.
bool may_write(const std::string& path) {
  if (::access(path.c_str(), W_OK) != 0) return false;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0) {
    errno = EACCES;
    return false;
  }
  return true;
}

// Opens `path` for writing, created owner-only when missing: never through a
// link, and nothing but a regular file (O_NONBLOCK: a FIFO does not hold up
// the open). -1 with `failure` otherwise.
int open_regular_for_writing(const std::string& path, int flags, std::string& failure) {
  failure = not_a_regular_file(path);
  if (!failure.empty()) return -1;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags,
                        kNewFileMode);
  if (fd < 0) {
    const int error = errno;
    // A link or FIFO put there since the look above.
    failure = not_a_regular_file(path);
    if (failure.empty()) fail(failure, path, error);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    failure = path + ": not a regular file";
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Gives `from` the name `to` unless a file of that name exists (EEXIST).
bool rename_without_replacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
  // A file system that cannot do that in one step: a second name, then the first goes.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

}  // namespace

bool read_small_file(const std::string& path, std::size_t max_size, std::string& contents, std::string& failure,
                     bool* too_long) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail(failure, path, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    failure = path + ": not a regular file";
    return false;
  }
  std::string read;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return fail(failure, path, error);
    }
    if (n == 0) break;
    read.append(buffer, static_cast<std::size_t>(n));
    if (read.size() > max_size) {
      ::close(fd);
      failure = path + ": longer than a file of this kind can be";
      if (too_long != nullptr) *too_long = true;
      return false;
    }
  }
  ::close(fd);
  contents = std::move(read);
  return true;
}

void FileLock::hold(std::intptr_t handle) {
  release();
  handle_ = handle;
}

void FileLock::release() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
  handle_ = -1;
}

LockResult lock_file(const std::string& path, FileLock& lock, std::string& failure) {
  lock.release();
  int fd = -1;
  switch (lock_named_file(path, fd)) {
    case NamedFileLock::kHeld: lock.hold(fd); return LOCK_HELD;
    case NamedFileLock::kNoFile: return LOCK_HELD;
    case NamedFileLock::kInUse: failure = path + ": in use by another program"; return LOCK_IN_USE;
    case NamedFileLock::kFailed: break;
  }
  fail(failure, path, errno);
  return LOCK_FAILED;
}

bool replace_file(const std::string& path, std::string_view contents, std::string& failure,
                  const ReplaceOptions& options) {
  // A FIFO, device or socket would be replaced by a regular file (as root
  // even a device node): refused, as reading refuses it. A link itself is
  // replaced; what it leads to is never written.
  struct stat st {};
  const bool exists = ::lstat(path.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
    failure = path + ": not a regular file";
    return false;
  }
  // A write-protected file is not replaced behind the user's back (EACCES,
  // or EROFS on a read-only file system).
  if (exists && !options.even_read_only && !may_write(path)) return fail(failure, path, errno);
  std::string temporary;
  const int fd = create_temporary_beside(path, temporary, TemporaryNote::kNoted);
  if (fd < 0) return fail(failure, path, errno);
  const TemporaryFileScope noted(temporary);
  // A regular file that is replaced keeps its owner and permissions; a new one
  // (or one in place of a link) gets the usual ones.
  const bool replaces_a_file = exists && S_ISREG(st.st_mode);
  if (replaces_a_file ? !take_over_ownership(fd, st) : ::fchmod(fd, kNewFileMode) != 0) {
    const int error = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    return fail(failure, path, error);
  }
  // The lock stays on the old file, whose name is gone once renamed: the
  // next program to lock it sees that and locks the new file.
  if (!write_and_close(fd, contents) || ::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return fail(failure, path, error);
  }
  return true;
}

FileCreation create_new_file(const std::string& path, std::string_view contents, std::string& failure) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    fail(failure, path, EEXIST);
    return FILE_EXISTS;
  }
  // Written under a hidden name and named only when complete, so a file
  // under its real name is always whole.
  std::string temporary;
  const int fd = create_temporary_beside(path, temporary, TemporaryNote::kNoted);
  if (fd < 0) {
    fail(failure, path, errno);
    return FILE_NOT_CREATED;
  }
  const TemporaryFileScope noted(temporary);
  if (::fchmod(fd, kNewFileMode) != 0) {
    const int error = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    fail(failure, path, error);
    return FILE_NOT_CREATED;
  }
  if (!write_and_close(fd, contents) || !rename_without_replacing(temporary, path)) {
    const int error = errno;
    ::unlink(temporary.c_str());
    fail(failure, path, error);
    return error == EEXIST ? FILE_EXISTS : FILE_NOT_CREATED;
  }
  return FILE_CREATED;
}

bool append_to_file(const std::string& path, std::string_view text, std::string& failure) {
  const int fd = open_regular_for_writing(path, O_APPEND, failure);
  if (fd < 0) return false;
  struct stat before {};
  if (::fstat(fd, &before) != 0) {
    const int error = errno;
    ::close(fd);
    return fail(failure, path, error);
  }
  if (!write_all(fd, text)) {
    const int error = errno;
    // What a full disk or the file-size limit cut short is taken back, so
    // the log holds whole lines; the failure is reported either way.
    [[maybe_unused]] const int cut = ::ftruncate(fd, before.st_size);
    ::close(fd);
    return fail(failure, path, error);
  }
  if (!write_and_close(fd, {})) return fail(failure, path, errno);
  return true;
}

std::FILE* open_trace_file(const std::string& path, std::string& failure) {
  // Emptied only once known to be a regular file of its own.
  const int fd = open_regular_for_writing(path, 0, failure);
  if (fd < 0) return nullptr;
  std::FILE* file = ::ftruncate(fd, 0) == 0 ? ::fdopen(fd, "w") : nullptr;
  if (file == nullptr) {
    fail(failure, path, errno);
    ::close(fd);
  }
  return file;
}

std::string file_error_reason(int error_number) { return error_reason(error_number); }

}  // namespace kv570
