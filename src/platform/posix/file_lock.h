#pragma once

#include <string>

namespace kv570 {

enum class NamedFileLock { kHeld, kNoFile, kInUse, kFailed };

// Takes the advisory lock (flock) that kv570-tool and kv570's SAVE hold on a
// file while they read, change and replace it, without waiting for it. The
// file is the regular file `path` names, through a link. A program that
// replaced the file by a rename meanwhile leaves the lock on a file the name
// no longer holds, so the name is checked after locking and the new file
// locked in its turn. kHeld gives the locked descriptor in `fd` (closing it
// releases the lock); kNoFile: no regular file to lock; kFailed leaves errno.
NamedFileLock lock_named_file(const std::string& path, int& fd);

}  // namespace kv570
