#include "files/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "files/rom_format.h"

namespace kv570 {

namespace {

constexpr std::string_view kRomExtension = ".ROM";
constexpr std::size_t kMaxBaseName = 8;

// EFBIG: past the user's file-size limit, which to the user is the same as a full disk.
FileResult from_errno(int error) {
  return error == ENOSPC || error == EDQUOT || error == EFBIG ? FILE_NO_SPACE : FILE_FAILED;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upper(x) == upper(y); });
}

bool has_rom_extension(std::string_view name) {
  return name.size() >= kRomExtension.size() && equal_ignoring_case(name.substr(name.size() - kRomExtension.size()), kRomExtension);
}

std::string_view base_name(std::string_view name) { return name.substr(0, name.size() - kRomExtension.size()); }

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

// Gives the new file `fd` the owner, group and permissions of the file it replaces.
bool take_over_ownership(int fd, const struct stat& old) {
  // Only root may give a file away; other users keep the file as theirs.
  if (::fchown(fd, old.st_uid, old.st_gid) != 0 && !(errno == EPERM && ::geteuid() != 0)) return false;
  return ::fchmod(fd, old.st_mode & 07777) == 0;
}

void ignore_signal(int) {}

SaveResult to_save_result(FileResult result) { return result == FILE_NO_SPACE ? SAVE_NO_SPACE : SAVE_INVALID_NAME; }

// Writes, sets the length and closes, reporting the first failure.
FileResult write_and_close(FileSystem& files, FileSystem::Handle handle, std::string_view contents) {
  FileResult result = files.write(handle, contents);
  if (result == FILE_OK) result = files.set_length(handle, contents.size());
  const FileResult closed = files.close(handle);
  return result == FILE_OK ? closed : result;
}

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
  std::string pattern = "." + target + ".XXXXXX";
  const int fd = ::mkstemp(pattern.data());  // owner read and write only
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

// A handler rather than SIG_IGN: a shell or other program started from here
// gets the usual action back, as handlers do not outlive an exec.
void keep_running_past_file_size_limit() {
  struct sigaction action {};
  action.sa_handler = ignore_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGXFSZ, &action, nullptr);
}

Text<13> make_file_path(const Text<9>& file_name) {
  Text<13> path{};
  std::size_t length = 0;
  while (length < kMaxBaseName && file_name[length] != ' ' && file_name[length] != '\0') ++length;
  const std::string_view base = length == 0 ? std::string_view("NONAME") : std::string_view(file_name.data(), length);
  std::copy(base.begin(), base.end(), path.begin());
  std::copy(kRomExtension.begin(), kRomExtension.end(), path.begin() + static_cast<std::ptrdiff_t>(base.size()));
  return path;
}

std::string_view file_path_text(const Text<13>& file_path) {
  const auto end = std::find(file_path.begin(), file_path.end(), '\0');
  return std::string_view(file_path.data(), static_cast<std::size_t>(end - file_path.begin()));
}

bool is_plain_file_name(std::string_view name) {
  return !name.empty() && name.find('/') == std::string_view::npos && name.find("..") == std::string_view::npos;
}

std::vector<std::string> list_rom_files(FileSystem& files) {
  std::vector<std::string> names = files.readable_file_names();
  std::erase_if(names, [](const std::string& name) {
    if (!has_rom_extension(name)) return true;
    const std::string_view base = base_name(name);
    return base.empty() || base.size() > kMaxBaseName || base.find(' ') != std::string_view::npos;
  });
  std::sort(names.begin(), names.end());
  return names;
}

std::string find_rom_file(const std::vector<std::string>& names, std::string_view file_path) {
  // The smallest name a rule accepts, so the choice is the same on every machine.
  const auto first_match = [&](auto rule) -> const std::string* {
    const std::string* found = nullptr;
    for (const std::string& name : names) {
      if (rule(name) && (found == nullptr || name < *found)) found = &name;
    }
    return found;
  };
  const auto exact = [&](const std::string& name) { return name == file_path; };
  const auto same_base = [&](const std::string& name) {
    return name.size() == file_path.size() && has_rom_extension(name) && has_rom_extension(file_path) &&
           base_name(name) == base_name(file_path);
  };
  const auto any_case = [&](const std::string& name) { return equal_ignoring_case(name, file_path); };
  for (const std::string* found : {first_match(exact), first_match(same_base), first_match(any_case)}) {
    if (found != nullptr) return *found;
  }
  return {};
}

SaveResult save_program_file(FileSystem& files, std::string_view file_path, std::string_view contents) {
  if (!is_plain_file_name(file_path)) return SAVE_INVALID_NAME;
  const std::string existing = find_rom_file(files.regular_file_names(), file_path);
  const std::string target = existing.empty() ? std::string(file_path) : existing;
  const std::int64_t available = files.available_bytes();
  FileSystem::Handle handle = -1;

  if (available < 0 || static_cast<std::uint64_t>(available) >= contents.size()) {
    std::string replacement;
    FileResult result = files.create_replacement(target, handle, replacement);
    if (result != FILE_OK) return to_save_result(result);
    result = write_and_close(files, handle, contents);
    if (result == FILE_OK) result = files.rename_over(replacement, target);
    if (result != FILE_OK) {
      files.remove(replacement);
      return to_save_result(result);
    }
    return SAVE_DONE;
  }

  // No room for a second copy: only a file that is already there may be written, over itself,
  // and only where the write can complete; else the old file stays as it was.
  std::uint64_t old_length = 0;
  if (existing.empty() || files.open_existing(target, handle, old_length) != FILE_OK) return SAVE_NO_SPACE;
  if (old_length < contents.size() && static_cast<std::uint64_t>(available) < contents.size() - old_length) {
    files.close(handle);
    return SAVE_NO_SPACE;
  }
  const FileResult result = write_and_close(files, handle, contents);
  return result == FILE_OK ? SAVE_DONE : to_save_result(result);
}

FileResult load_program_file(FileSystem& files, std::string_view file_path, std::string& contents) {
  if (!is_plain_file_name(file_path)) return FILE_FAILED;
  const std::string found = find_rom_file(files.readable_file_names(), file_path);
  if (found.empty()) return FILE_FAILED;
  return files.read_file(found, kRomFileMaxSize, contents);
}

}  // namespace kv570
