/*
 * Reads and writes whole files through POSIX calls and reports a failure as text that starts with
 * the path. The writers share write_and_close, which syncs the data before success is reported and
 * leaves the cause of a failure in errno. Replacing goes through a temporary file renamed over the
 * target, creating refuses a name already taken, and appending adds to what is there.
 */
#include "tool/tool_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kv570 {

namespace {

bool fail(std::string& failure, const std::string& path, int error) {
  failure = path + ": " + std::strerror(error);
  return false;
}

// A write may take only part of the bytes, so those taken are dropped from the front and the rest
// is tried again.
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
  // close may overwrite errno, so the earlier error is kept and put back; when only close fails,
  // its own error stands.
  const int error = errno;
  const bool closed = ::close(fd) == 0;
  if (!written) errno = error;
  return written && closed;
}

// The folder a path names its file in, with its separator ("" for the current folder).
std::string folder_of(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

bool read_small_file(const std::string& path, std::size_t max_size, std::string& contents, std::string& failure) {
  // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer; the file type check then
  // turns it away.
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
    // Checked after each block, so a file of exactly max_size passes and an endless one is given
    // up early, with contents untouched.
    if (read.size() > max_size) {
      ::close(fd);
      failure = path + ": longer than a file of this kind can be";
      return false;
    }
  }
  ::close(fd);
  contents = std::move(read);
  return true;
}

bool replace_file(const std::string& path, std::string_view contents, std::string& failure) {
  // A write-protected file is not replaced behind the user's back.
  if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) return fail(failure, path, EACCES);
  const auto slash = path.rfind('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // The temporary file sits in the target's folder because rename cannot cross file systems;
  // readers then see the old file or the new one, never half of it.
  std::string temporary = folder_of(path) + "." + base + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return fail(failure, path, errno);
  // A file that is replaced keeps its permissions; a new one gets the usual ones.
  struct stat st {};
  mode_t mode = 0666;
  if (::stat(path.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    // The mask can be read only by setting it, so it is put back at once; 022 turns 0666 into
    // 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }
  if (::fchmod(fd, mode) != 0 || !write_and_close(fd, contents) || ::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return fail(failure, path, error);
  }
  return true;
}

FileCreation create_new_file(const std::string& path, std::string_view contents, std::string& failure) {
  // O_EXCL makes the test for an existing file and the creation one step, so the unlink below
  // removes only a file created here.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int error = errno;
    fail(failure, path, error);
    return error == EEXIST ? FILE_EXISTS : FILE_NOT_CREATED;
  }
  if (!write_and_close(fd, contents)) {
    const int error = errno;
    ::unlink(path.c_str());
    fail(failure, path, error);
    return FILE_NOT_CREATED;
  }
  return FILE_CREATED;
}

bool append_to_file(const std::string& path, std::string_view text, std::string& failure) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return fail(failure, path, errno);
  // A failed append is not undone: part of the text may stay in the file.
  if (!write_and_close(fd, text)) return fail(failure, path, errno);
  return true;
}

}  // namespace kv570
