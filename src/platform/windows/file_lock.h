#pragma once

#include <windows.h>

#include <string>

namespace kv570 {

enum class NamedFileLock { kHeld, kNoFile, kInUse, kFailed };

// Takes the lock that kv570-tool and kv570's SAVE hold on a file while they
// read, change and replace it, without waiting for it: LockFileEx on a byte
// far past the end of the regular file `path` names (through a link), so
// that reading the file stays free. A program that replaced the file by a
// rename meanwhile leaves the lock on a file the name no longer holds, so
// the name is checked after locking and the new file locked in its turn.
// kHeld gives the handle (closing it releases the lock), opened so that the
// file can still be read, written and renamed over; kFailed gives the error.
NamedFileLock lock_named_file(const std::string& path, HANDLE& handle, DWORD& error);

// Whether `path` ends in a device name (NUL, CON, COM1, ...) or names the
// device or pipe space (\\.\, \\?\GLOBALROOT): never a regular file, and
// not to be opened to find that out, as opening a port acts on it.
bool names_a_device(const std::string& path);

}  // namespace kv570
