#include "platform/windows/windows_file_system.h"

#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shlwapi.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/windows/file_lock.h"
#include "platform/windows/windows_names.h"
#include "platform/windows/windows_text.h"

namespace kv570 {

namespace {

constexpr int kReplacementAttempts = 100;

FileResult from_error(DWORD error) {
  return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ? FILE_NO_SPACE : FILE_FAILED;
}

// Neither a folder, nor a link or junction (not followed, as on other
// systems), nor a device.
bool is_regular(DWORD attributes) {
  return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) == 0;
}

HANDLE handle_of(FileSystem::Handle descriptor) { return reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor)); }

// The handle as a C runtime descriptor, which owns it from then on.
FileResult to_descriptor(HANDLE handle, FileSystem::Handle& descriptor) {
  descriptor = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(handle), 0);
  if (descriptor >= 0) return FILE_OK;
  ::CloseHandle(handle);
  return FILE_FAILED;
}

// Opens a regular file, through a link when `through_link`, and gives its length.
FileResult open_regular(const std::string& name, DWORD access, DWORD sharing, bool through_link, HANDLE& handle,
                        std::uint64_t& length) {
  if (!windows_can_hold_file_name(name)) return FILE_FAILED;
  const DWORD flags = FILE_ATTRIBUTE_NORMAL | (through_link ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  handle = ::CreateFileW(wide_from_utf8(name).c_str(), access, sharing, nullptr, OPEN_EXISTING, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return from_error(::GetLastError());
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(handle) != FILE_TYPE_DISK || ::GetFileInformationByHandle(handle, &info) == 0 ||
      !is_regular(info.dwFileAttributes)) {
    ::CloseHandle(handle);
    return FILE_FAILED;
  }
  length = std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow;
  return FILE_OK;
}

// The folder's regular files, and also links that lead to one when `through_links`.
std::vector<std::string> folder_files(bool through_links) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW entry{};
  const HANDLE search = ::FindFirstFileExW(L"*", FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = utf8_from_wide(entry.cFileName);
    const bool link = (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (is_regular(entry.dwFileAttributes)) {
      names.push_back(name);
    } else if (link && through_links && (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      HANDLE target = INVALID_HANDLE_VALUE;
      std::uint64_t length = 0;
      if (open_regular(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, true, target, length) == FILE_OK) {
        ::CloseHandle(target);
        names.push_back(name);
      }
    }
  } while (::FindNextFileW(search, &entry) != 0);
  ::FindClose(search);
  return names;
}

}  // namespace

std::vector<std::string> WindowsFileSystem::regular_file_names() { return folder_files(false); }

std::vector<std::string> WindowsFileSystem::readable_file_names() { return folder_files(true); }

std::int64_t WindowsFileSystem::available_bytes() {
  // What this user may still write, quotas counted, on the current folder's volume.
  ULARGE_INTEGER available{};
  if (::GetDiskFreeSpaceExW(nullptr, &available, nullptr, nullptr) == 0) return -1;
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  return static_cast<std::int64_t>(std::min<std::uint64_t>(available.QuadPart, kMax));
}

FileResult WindowsFileSystem::read_file(const std::string& name, std::size_t max_size, std::string& contents) {
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::uint64_t length = 0;
  if (const FileResult opened = open_regular(name, GENERIC_READ, FILE_SHARE_READ, true, handle, length);
      opened != FILE_OK) {
    return opened;
  }
  if (length > max_size) {
    ::CloseHandle(handle);
    return FILE_TOO_LARGE;
  }
  std::string read;
  char buffer[4096];
  FileResult result = FILE_OK;
  for (;;) {
    DWORD n = 0;
    if (::ReadFile(handle, buffer, sizeof buffer, &n, nullptr) == 0) {
      result = FILE_FAILED;
      break;
    }
    if (n == 0) break;
    read.append(buffer, n);
    if (read.size() > max_size) {
      result = FILE_TOO_LARGE;
      break;
    }
  }
  ::CloseHandle(handle);
  if (result == FILE_OK) contents = std::move(read);
  return result;
}

FileResult WindowsFileSystem::create_replacement(const std::string& target, Handle& handle, std::string& name) {
  if (!windows_can_hold_file_name(target)) return FILE_FAILED;
  // A read-only file is not replaced behind the user's back.
  const DWORD attributes = ::GetFileAttributesW(wide_from_utf8(target).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return FILE_FAILED;
  const std::string prefix = "." + target + "." + std::to_string(::GetCurrentProcessId()) + "-";
  for (int attempt = 1; attempt <= kReplacementAttempts; ++attempt) {
    const std::string candidate = prefix + std::to_string(attempt);
    const HANDLE created = ::CreateFileW(wide_from_utf8(candidate).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      return from_error(error);
    }
    if (to_descriptor(created, handle) != FILE_OK) {
      ::DeleteFileW(wide_from_utf8(candidate).c_str());
      return FILE_FAILED;
    }
    name = candidate;
    return FILE_OK;
  }
  return FILE_FAILED;
}

FileResult WindowsFileSystem::open_existing(const std::string& name, Handle& handle, std::uint64_t& length) {
  HANDLE opened = INVALID_HANDLE_VALUE;
  // Shared for reading only: SAVE's own lock holds the file open for that.
  const FileResult result = open_regular(name, GENERIC_WRITE, FILE_SHARE_READ, false, opened, length);
  return result == FILE_OK ? to_descriptor(opened, handle) : result;
}

FileResult WindowsFileSystem::write(Handle handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD n = 0;
    if (::WriteFile(handle_of(handle), bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr) == 0) {
      return from_error(::GetLastError());
    }
    if (n == 0) return FILE_FAILED;
    bytes.remove_prefix(n);
  }
  return FILE_OK;
}

FileResult WindowsFileSystem::set_length(Handle handle, std::size_t length) {
  LARGE_INTEGER position{};
  position.QuadPart = static_cast<LONGLONG>(length);
  if (::SetFilePointerEx(handle_of(handle), position, nullptr, FILE_BEGIN) == 0 || ::SetEndOfFile(handle_of(handle)) == 0) {
    return from_error(::GetLastError());
  }
  return FILE_OK;
}

FileResult WindowsFileSystem::close(Handle handle) {
  FileResult result = FILE_OK;
  if (::FlushFileBuffers(handle_of(handle)) == 0) result = from_error(::GetLastError());
  if (::_close(handle) != 0 && result == FILE_OK) result = FILE_FAILED;
  return result;
}

FileResult WindowsFileSystem::rename_over(const std::string& from, const std::string& to) {
  const auto move = [&] {
    return ::MoveFileExW(wide_from_utf8(from).c_str(), wide_from_utf8(to).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  };
  if (move()) return FILE_OK;
  const DWORD error = ::GetLastError();
  // Where the system replaces no file that is open (the lock's handle), the
  // lock goes just before the move.
  const auto held = std::find_if(locks_.begin(), locks_.end(), [&](const auto& lock) { return lock.second == to; });
  if (held == locks_.end() || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)) {
    return from_error(error);
  }
  ::_close(held->first);
  locks_.erase(held);
  return move() ? FILE_OK : from_error(::GetLastError());
}

void WindowsFileSystem::remove(const std::string& name) { ::DeleteFileW(wide_from_utf8(name).c_str()); }

bool WindowsFileSystem::listed_before(const std::string& a, const std::string& b) const {
  const std::wstring wide_a = wide_from_utf8(a);
  const std::wstring wide_b = wide_from_utf8(b);
  // Explorer's own comparison: case ignored, the digits in a name by their value (FLEET9 before FLEET10).
  const int order = ::StrCmpLogicalW(wide_a.c_str(), wide_b.c_str());
  // Names alike but for case (a folder shared with another system) keep one order on every machine.
  return order == 0 ? a < b : order < 0;
}

FileResult WindowsFileSystem::lock(const std::string& name, Handle& lock) {
  lock = -1;
  // A name Windows cannot hold has no file to lock; saving refuses it.
  if (!windows_can_hold_file_name(name)) return FILE_OK;
  HANDLE handle = INVALID_HANDLE_VALUE;
  DWORD error = ERROR_SUCCESS;
  switch (lock_named_file(name, handle, error)) {
    case NamedFileLock::kHeld: break;
    case NamedFileLock::kNoFile: return FILE_OK;
    case NamedFileLock::kInUse: return FILE_IN_USE;
    case NamedFileLock::kFailed: return from_error(error);
  }
  if (const FileResult held = to_descriptor(handle, lock); held != FILE_OK) return held;
  locks_[lock] = name;
  return FILE_OK;
}

// A lock given up for a rename is gone already.
void WindowsFileSystem::unlock(Handle lock) {
  if (locks_.erase(lock) != 0) ::_close(lock);
}

// Windows has no file-size limit that ends a process: a write past a quota
// fails as on a full disk by itself, so there is nothing to change.
void keep_running_past_file_size_limit() {}

}  // namespace kv570
