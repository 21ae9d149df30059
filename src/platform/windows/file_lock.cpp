/*
 * Locks the regular file that a path names at the moment and reports the outcome as held, no file,
 * in use or failed. Device names are turned away before anything is opened. Each attempt opens the
 * file, checks its kind, locks one byte and compares the locked file with what the name reaches
 * now. Only kHeld assigns `handle`; on the other results no handle stays open.
 */
#include "platform/windows/file_lock.h"

#include "platform/windows/windows_names.h"
#include "platform/windows/windows_text.h"

namespace kv570 {

namespace {

// Replacements racing with the locking would each make it try again; this many is a program that never stops.
constexpr int kLockAttempts = 16;

// Far past the end of any program file: a lock there keeps no one from reading the file.
constexpr DWORD kLockedByteHigh = 0x7FFFFFFF;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool is_regular_disk_file(HANDLE handle, BY_HANDLE_FILE_INFORMATION& info) {
  return ::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &info) != 0 &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// An index is unique only within its volume, so the serial number has to match too.
bool same_file(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

bool is_missing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

}  // namespace

// The colon counts as a separator, so "C:NUL" is tested as "NUL", just as "logs/COM1" is tested as
// "COM1".
bool names_a_device(const std::string& path) {
  const auto separator = path.find_last_of("/\\:");
  const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
  const bool device_space = path.rfind("\\\\.\\", 0) == 0 || path.rfind("//./", 0) == 0 ||
                            path.rfind("\\\\?\\GLOBALROOT", 0) == 0;
  return device_space || names_a_windows_device(name);
}

NamedFileLock lock_named_file(const std::string& path, HANDLE& handle, DWORD& error) {
  if (names_a_device(path)) return NamedFileLock::kNoFile;
  const std::wstring name = wide_from_utf8(path);
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    const HANDLE opened =
        ::CreateFileW(name.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
      error = ::GetLastError();
      return is_missing(error) ? NamedFileLock::kNoFile : NamedFileLock::kFailed;
    }
    BY_HANDLE_FILE_INFORMATION locked{};
    if (!is_regular_disk_file(opened, locked)) {
      ::CloseHandle(opened);
      return NamedFileLock::kNoFile;
    }
    // LockFileEx takes the offset from here: high half 0x7FFFFFFF, low half 0, so the locked byte
    // is at 0x7FFFFFFF00000000.
    OVERLAPPED at{};
    at.OffsetHigh = kLockedByteHigh;
    if (::LockFileEx(opened, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) == 0) {
      // Read before CloseHandle, which may change the last error.
      error = ::GetLastError();
      ::CloseHandle(opened);
      return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? NamedFileLock::kInUse
                                                                          : NamedFileLock::kFailed;
    }
    // The name may hold another file now: the one a rename put there.
    const HANDLE named =
        ::CreateFileW(name.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    BY_HANDLE_FILE_INFORMATION now{};
    // `opened` stays open until after the comparison, so its index can't pass to a new file
    // meanwhile. A name that can't be opened also counts as changed; if it is gone, the next
    // attempt returns kNoFile.
    const bool still = named != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(named, &now) != 0 &&
                       same_file(now, locked);
    if (named != INVALID_HANDLE_VALUE) ::CloseHandle(named);
    if (still) {
      handle = opened;
      return NamedFileLock::kHeld;
    }
    ::CloseHandle(opened);
  }
  error = ERROR_LOCK_VIOLATION;
  return NamedFileLock::kInUse;
}

}  // namespace kv570
