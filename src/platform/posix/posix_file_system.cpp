#include "platform/posix/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "platform/posix/file_lock.h"
#include "platform/posix/replacement_file.h"

namespace kv570 {

namespace {

// EFBIG: past the user's file-size limit, which to the user is the same as a full disk.
FileResult from_errno(int error) {
  return error == ENOSPC || error == EDQUOT || error == EFBIG ? FILE_NO_SPACE : FILE_FAILED;
}

bool is_regular(const struct stat& st) { return S_ISREG(st.st_mode); }

// Opens a regular file; O_NONBLOCK keeps a FIFO from blocking the open.
// `flags` holds O_NOFOLLOW where a link must not be followed.
FileResult open_regular(const std::string& name, int flags, int& fd, std::uint64_t& length) {
  fd = ::open(name.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return from_errno(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !is_regular(st)) {
    ::close(fd);
    return FILE_FAILED;
  }
  length = static_cast<std::uint64_t>(st.st_size);
  return FILE_OK;
}

// The directory's entries that are regular files, and also links to one when `through_links`.
std::vector<std::string> directory_files(bool through_links) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(".");
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    struct stat st {};
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISLNK(st.st_mode) && through_links && ::fstatat(::dirfd(dir), entry->d_name, &st, 0) != 0) continue;
    if (is_regular(st)) names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  return names;
}

void ignore_signal(int) {}

}  // namespace

std::vector<std::string> PosixFileSystem::regular_file_names() { return directory_files(false); }

std::vector<std::string> PosixFileSystem::readable_file_names() { return directory_files(true); }

std::int64_t PosixFileSystem::available_bytes() {
  struct statvfs st {};
  if (::statvfs(".", &st) != 0) return -1;
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  const std::uint64_t block = st.f_frsize;
  const std::uint64_t blocks = st.f_bavail;
  if (block != 0 && blocks > kMax / block) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(blocks * block);
}

FileResult PosixFileSystem::read_file(const std::string& name, std::size_t max_size, std::string& contents) {
  int fd = -1;
  std::uint64_t length = 0;
  if (const FileResult opened = open_regular(name, O_RDONLY, fd, length); opened != FILE_OK) return opened;
  if (length > max_size) {
    ::close(fd);
    return FILE_TOO_LARGE;
  }
  std::string read;
  char buffer[4096];
  FileResult result = FILE_OK;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result = FILE_FAILED;
      break;
    }
    if (n == 0) break;
    read.append(buffer, static_cast<std::size_t>(n));
    if (read.size() > max_size) {
      result = FILE_TOO_LARGE;
      break;
    }
  }
  ::close(fd);
  if (result == FILE_OK) contents = std::move(read);
  return result;
}

FileResult PosixFileSystem::create_replacement(const std::string& target, Handle& handle, std::string& name) {
  // A write-protected file is not replaced behind the user's back.
  if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0) return FILE_FAILED;
  std::string pattern;
  const int fd = create_temporary_beside(target, pattern, TemporaryNote::kNotNoted);
  if (fd < 0) return from_errno(errno);
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0 && is_regular(st) && !take_over_ownership(fd, st)) {
    const int error = errno;
    ::close(fd);
    ::unlink(pattern.c_str());
    return from_errno(error);
  }
  handle = fd;
  name = pattern;
  return FILE_OK;
}

FileResult PosixFileSystem::open_existing(const std::string& name, Handle& handle, std::uint64_t& length) {
  int fd = -1;
  const FileResult result = open_regular(name, O_WRONLY | O_NOFOLLOW, fd, length);
  if (result == FILE_OK) handle = fd;
  return result;
}

FileResult PosixFileSystem::write(Handle handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(handle, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return from_errno(errno);
    if (n == 0) return FILE_FAILED;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return FILE_OK;
}

FileResult PosixFileSystem::set_length(Handle handle, std::size_t length) {
  return ::ftruncate(handle, static_cast<off_t>(length)) == 0 ? FILE_OK : from_errno(errno);
}

FileResult PosixFileSystem::close(Handle handle) {
  FileResult result = FILE_OK;
  // EINVAL: a file system without synchronisation; nothing is lost by going on.
  if (::fsync(handle) != 0 && errno != EINVAL) result = from_errno(errno);
  // On Linux the descriptor is gone even when close reports EINTR.
  if (::close(handle) != 0 && errno != EINTR && result == FILE_OK) result = from_errno(errno);
  return result;
}

FileResult PosixFileSystem::rename_over(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? FILE_OK : from_errno(errno);
}

void PosixFileSystem::remove(const std::string& name) { ::unlink(name.c_str()); }

FileResult PosixFileSystem::lock(const std::string& name, Handle& lock) {
  lock = -1;
  int fd = -1;
  switch (lock_named_file(name, fd)) {
    case NamedFileLock::kHeld: lock = fd; return FILE_OK;
    case NamedFileLock::kNoFile: return FILE_OK;
    case NamedFileLock::kInUse: return FILE_IN_USE;
    case NamedFileLock::kFailed: break;
  }
  return FILE_FAILED;
}

void PosixFileSystem::unlock(Handle lock) { ::close(lock); }

// A handler rather than SIG_IGN: a shell or other program started from here
// gets the usual action back, as handlers do not outlive an exec.
void keep_running_past_file_size_limit() {
  struct sigaction action {};
  action.sa_handler = ignore_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGXFSZ, &action, nullptr);
}

}  // namespace kv570
