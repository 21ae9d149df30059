#include "files/named_files.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "files/interruption.h"
#include "platform/windows/file_lock.h"
#include "platform/windows/windows_text.h"

namespace kv570 {

namespace {

constexpr int kTemporaryAttempts = 100;

// The usual failures in the C library's words, so the tool reports them as
// it does on other systems; the rest in the system's own.
std::string reason(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_NAME: return as_reason(std::strerror(ENOENT));
    case ERROR_ACCESS_DENIED: return as_reason(std::strerror(EACCES));
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return as_reason(std::strerror(EEXIST));
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return as_reason(std::strerror(ENOSPC));
    case ERROR_WRITE_PROTECT: return as_reason(std::strerror(EROFS));
    default: return system_message(error);
  }
}

bool fail(std::string& failure, const std::string& path, DWORD error) {
  failure = path + ": " + reason(error);
  return false;
}

std::wstring wide(const std::string& path) { return wide_from_utf8(path); }

// Writes, brings to the disk and closes; the handle is gone either way.
// What a failed write cut short is taken back to `cut_back_to` when given,
// so a log keeps whole lines.
bool write_and_close(HANDLE handle, std::string_view contents, DWORD& error,
                     std::optional<LARGE_INTEGER> cut_back_to = std::nullopt) {
  bool written = true;
  while (written && !contents.empty()) {
    DWORD n = 0;
    written = ::WriteFile(handle, contents.data(), static_cast<DWORD>(contents.size()), &n, nullptr) != 0 && n > 0;
    contents.remove_prefix(written ? n : contents.size());
  }
  if (!written && cut_back_to) {
    error = ::GetLastError();
    ::SetFilePointerEx(handle, *cut_back_to, nullptr, FILE_BEGIN);
    ::SetEndOfFile(handle);
    ::CloseHandle(handle);
    return false;
  }
  written = written && ::FlushFileBuffers(handle) != 0;
  error = written ? ERROR_SUCCESS : ::GetLastError();
  const bool closed = ::CloseHandle(handle) != 0;
  if (written && !closed) error = ::GetLastError();
  return written && closed;
}

// The folder a path names its file in, with its separator ("" for the current folder).
std::string folder_of(const std::string& path) {
  const auto separator = path.find_last_of("/\\:");
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

// A new empty file beside `path` under a hidden name; INVALID_HANDLE_VALUE
// and the error on failure. It is noted for removal on Ctrl-C, Ctrl-Break or
// the console's close, which may delete it while it is open.
HANDLE create_temporary_beside(const std::string& path, std::string& temporary, DWORD& error) {
  const std::string folder = folder_of(path);
  const std::string prefix =
      folder + "." + path.substr(folder.size()) + "." + std::to_string(::GetCurrentProcessId()) + "-";
  for (int attempt = 1; attempt <= kTemporaryAttempts; ++attempt) {
    temporary = prefix + std::to_string(attempt);
    const HANDLE handle = ::CreateFileW(wide(temporary).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      note_temporary_file(temporary);
      return handle;
    }
    error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return INVALID_HANDLE_VALUE;
  }
  return INVALID_HANDLE_VALUE;
}

// What a path names, not following a link.
enum class PathKind { kNothing, kRegular, kLink, kOther };

PathKind kind_of(const std::string& path) {
  // A device is not opened to find out: opening a port acts on it.
  if (names_a_device(path)) return PathKind::kOther;
  const HANDLE handle =
      ::CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return PathKind::kNothing;  // none, or one the write fails on with its reason
  BY_HANDLE_FILE_INFORMATION info{};
  const bool on_disk = ::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &info) != 0;
  ::CloseHandle(handle);
  if (!on_disk) return PathKind::kOther;
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return PathKind::kLink;
  return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::kOther : PathKind::kRegular;
}

bool not_regular(std::string& failure, const std::string& path, PathKind kind) {
  failure = path + (kind == PathKind::kLink ? ": a symbolic link, not followed" : ": not a regular file");
  return false;
}

// Opens `path` for writing from its start, created when missing: never a
// link (a reparse point), and nothing but a regular file on a disk.
// INVALID_HANDLE_VALUE with `failure` otherwise.
HANDLE open_regular_for_writing(const std::string& path, std::string& failure) {
  if (const PathKind kind = kind_of(path); kind == PathKind::kLink || kind == PathKind::kOther) {
    not_regular(failure, path, kind);
    return INVALID_HANDLE_VALUE;
  }
  const HANDLE handle = ::CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    fail(failure, path, ::GetLastError());
    return INVALID_HANDLE_VALUE;
  }
  // A link or another kind of file put there since the look above.
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(handle) != FILE_TYPE_DISK || ::GetFileInformationByHandle(handle, &info) == 0 ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    ::CloseHandle(handle);
    not_regular(failure, path,
                (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? PathKind::kLink : PathKind::kOther);
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

}  // namespace

void FileLock::hold(std::intptr_t handle) {
  release();
  handle_ = handle;
}

void FileLock::release() {
  if (handle_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = -1;
}

LockResult lock_file(const std::string& path, FileLock& lock, std::string& failure) {
  lock.release();
  HANDLE handle = INVALID_HANDLE_VALUE;
  DWORD error = ERROR_SUCCESS;
  switch (lock_named_file(path, handle, error)) {
    case NamedFileLock::kHeld: lock.hold(reinterpret_cast<std::intptr_t>(handle)); return LOCK_HELD;
    case NamedFileLock::kNoFile: return LOCK_HELD;
    case NamedFileLock::kInUse: failure = path + ": in use by another program"; return LOCK_IN_USE;
    case NamedFileLock::kFailed: break;
  }
  fail(failure, path, error);
  return LOCK_FAILED;
}

bool read_small_file(const std::string& path, std::size_t max_size, std::string& contents, std::string& failure,
                     bool* too_long) {
  const HANDLE handle = ::CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return fail(failure, path, ::GetLastError());
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(handle) != FILE_TYPE_DISK || ::GetFileInformationByHandle(handle, &info) == 0 ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    ::CloseHandle(handle);
    failure = path + ": not a regular file";
    return false;
  }
  std::string read;
  char buffer[8192];
  for (;;) {
    DWORD n = 0;
    if (::ReadFile(handle, buffer, sizeof buffer, &n, nullptr) == 0) {
      const DWORD error = ::GetLastError();
      ::CloseHandle(handle);
      return fail(failure, path, error);
    }
    if (n == 0) break;
    read.append(buffer, n);
    if (read.size() > max_size) {
      ::CloseHandle(handle);
      failure = path + ": longer than a file of this kind can be";
      if (too_long != nullptr) *too_long = true;
      return false;
    }
  }
  ::CloseHandle(handle);
  contents = std::move(read);
  return true;
}

bool replace_file(const std::string& path, std::string_view contents, std::string& failure,
                  const ReplaceOptions& options) {
  // A device or folder would be replaced by a file, or written through:
  // refused, as reading refuses it. A link itself is replaced; what it leads
  // to is never written.
  if (const PathKind kind = kind_of(path); kind == PathKind::kOther) return not_regular(failure, path, kind);
  // A read-only file is not replaced behind the user's back.
  const std::wstring target = wide(path);
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  const bool read_only = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  if (read_only && !options.even_read_only) return fail(failure, path, ERROR_ACCESS_DENIED);
  std::string temporary;
  DWORD error = ERROR_SUCCESS;
  const HANDLE handle = create_temporary_beside(path, temporary, error);
  if (handle == INVALID_HANDLE_VALUE) return fail(failure, path, error);
  const TemporaryFileScope noted(temporary);
  const std::wstring replacement = wide(temporary);
  const auto move = [&] {
    return ::MoveFileExW(replacement.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  };
  if (!write_and_close(handle, contents, error)) {
    ::DeleteFileW(replacement.c_str());
    return fail(failure, path, error);
  }
  // Windows replaces no read-only file: the mark goes for the move and is
  // given back, to the new file once moved.
  if (read_only) ::SetFileAttributesW(target.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
  bool moved = move();
  error = moved ? ERROR_SUCCESS : ::GetLastError();
  // Where the system replaces no file that is open (the lock's handle), the
  // lock goes just before the move.
  if (!moved && options.lock != nullptr && options.lock->handle() != -1 &&
      (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION)) {
    options.lock->release();
    moved = move();
    error = moved ? ERROR_SUCCESS : ::GetLastError();
  }
  if (read_only) ::SetFileAttributesW(target.c_str(), attributes);
  if (!moved) {
    ::DeleteFileW(replacement.c_str());
    return fail(failure, path, error);
  }
  return true;
}

FileCreation create_new_file(const std::string& path, std::string_view contents, std::string& failure) {
  if (::GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES) {
    fail(failure, path, ERROR_FILE_EXISTS);
    return FILE_EXISTS;
  }
  // Written under a hidden name and named only when complete, so a file
  // under its real name is always whole; the naming never replaces a file.
  std::string temporary;
  DWORD error = ERROR_SUCCESS;
  const HANDLE handle = create_temporary_beside(path, temporary, error);
  if (handle == INVALID_HANDLE_VALUE) {
    fail(failure, path, error);
    return FILE_NOT_CREATED;
  }
  const TemporaryFileScope noted(temporary);
  if (!write_and_close(handle, contents, error) ||
      ::MoveFileExW(wide(temporary).c_str(), wide(path).c_str(), MOVEFILE_WRITE_THROUGH) == 0) {
    if (error == ERROR_SUCCESS) error = ::GetLastError();
    ::DeleteFileW(wide(temporary).c_str());
    fail(failure, path, error);
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? FILE_EXISTS : FILE_NOT_CREATED;
  }
  return FILE_CREATED;
}

bool append_to_file(const std::string& path, std::string_view text, std::string& failure) {
  const HANDLE handle = open_regular_for_writing(path, failure);
  if (handle == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER before{};
  if (::SetFilePointerEx(handle, LARGE_INTEGER{}, &before, FILE_END) == 0) {
    const DWORD error = ::GetLastError();
    ::CloseHandle(handle);
    return fail(failure, path, error);
  }
  DWORD error = ERROR_SUCCESS;
  if (!write_and_close(handle, with_crlf_line_ends(text), error, before)) return fail(failure, path, error);
  return true;
}

std::FILE* open_trace_file(const std::string& path, std::string& failure) {
  const HANDLE handle = open_regular_for_writing(path, failure);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  // Emptied only once known to be a regular file of its own.
  if (::SetEndOfFile(handle) == 0) {
    fail(failure, path, ::GetLastError());
    ::CloseHandle(handle);
    return nullptr;
  }
  // A C text stream of the handle, which owns it from then on: lines end in CR LF, as text on Windows does.
  const int descriptor = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_TEXT);
  std::FILE* file = descriptor >= 0 ? ::_fdopen(descriptor, "wt") : nullptr;
  if (file == nullptr) {
    failure = path + ": " + as_reason(std::strerror(errno));
    if (descriptor >= 0) {
      ::_close(descriptor);
    } else {
      ::CloseHandle(handle);
    }
  }
  return file;
}

std::string file_error_reason(int error_number) { return as_reason(std::strerror(error_number)); }

}  // namespace kv570
