#include "tool/tool_files.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/windows/windows_text.h"
#include "tool/interruption.h"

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

}  // namespace

bool read_small_file(const std::string& path, std::size_t max_size, std::string& contents, std::string& failure) {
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
      return false;
    }
  }
  ::CloseHandle(handle);
  contents = std::move(read);
  return true;
}

bool replace_file(const std::string& path, std::string_view contents, std::string& failure) {
  // A read-only file is not replaced behind the user's back.
  const DWORD attributes = ::GetFileAttributesW(wide(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return fail(failure, path, ERROR_ACCESS_DENIED);
  }
  std::string temporary;
  DWORD error = ERROR_SUCCESS;
  const HANDLE handle = create_temporary_beside(path, temporary, error);
  if (handle == INVALID_HANDLE_VALUE) return fail(failure, path, error);
  const TemporaryFileScope noted(temporary);
  if (!write_and_close(handle, contents, error) ||
      ::MoveFileExW(wide(temporary).c_str(), wide(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ==
          0) {
    if (error == ERROR_SUCCESS) error = ::GetLastError();
    ::DeleteFileW(wide(temporary).c_str());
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
  const HANDLE handle = ::CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return fail(failure, path, ::GetLastError());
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
  const HANDLE handle = ::CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    fail(failure, path, ::GetLastError());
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

}  // namespace kv570
