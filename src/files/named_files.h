#pragma once

#include <cstdio>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv570 {

// Files named by a path, as the tool and the simulator use them: paths as
// the user gives them, opened directly (never through a shell). On failure `failure` names the file and
// the reason. Every file they create is for its owner alone (mode 0600), as
// it may hold customers' names and telephone numbers; a file replaced or
// added to keeps its mode.

// The whole of a regular file of at most `max_size` bytes; `too_long`, where
// given, tells a file refused for its size from one that could not be read.
bool read_small_file(const std::string& path, std::size_t max_size, std::string& contents, std::string& failure,
                     bool* too_long = nullptr);

// The advisory lock kv570-tool and kv570's SAVE hold on a file for a whole
// read-change-replace, so that two programs changing one file at once cannot
// lose a change: the second finds it "in use by another program". Taking it
// checks that the name still holds the locked file, so a replacement by a
// rename meanwhile is not missed. Released when destroyed.
class FileLock {
 public:
  FileLock() = default;
  ~FileLock() { release(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // The system's handle of the locked file (a descriptor, or a Windows
  // handle), -1 while nothing is locked; the lock owns what it is given.
  std::intptr_t handle() const { return handle_; }
  void hold(std::intptr_t handle);
  void release();

 private:
  std::intptr_t handle_ = -1;
};

enum LockResult { LOCK_HELD = 0, LOCK_IN_USE = 1, LOCK_FAILED = 2 };
// Locks the regular file `path` names, through a link, without waiting;
// when there is no such file there is nothing to lock and LOCK_HELD holds
// nothing. LOCK_IN_USE: "PATH: in use by another program".
LockResult lock_file(const std::string& path, FileLock& lock, std::string& failure);

struct ReplaceOptions {
  bool even_read_only = false;  // the user named a write-protected file with --force
  FileLock* lock = nullptr;     // the lock held on `path`, kept through the replacement
};

// Puts `contents` in the place of `path`: written to a new file beside it
// and renamed over it once complete, so a failure leaves the old file whole.
// Only a regular file is replaced, or a link (the link itself, never the
// file behind it); a FIFO, device, socket or folder there is "not a regular
// file". A file the user may not write is not replaced, and neither is a
// write-protected one for root, unless `even_read_only`.
bool replace_file(const std::string& path, std::string_view contents, std::string& failure,
                  const ReplaceOptions& options = {});

// Creates `path` with `contents`; an existing file is never touched.
enum FileCreation { FILE_CREATED = 0, FILE_EXISTS = 1, FILE_NOT_CREATED = 2 };
FileCreation create_new_file(const std::string& path, std::string_view contents, std::string& failure);

// Adds the lines of `text` (ending in LF) at the end of `path`, creating it
// when missing; on Windows they end in CR LF, as text files there do. A link
// is not followed and nothing but a regular file is written ("not a regular file").
bool append_to_file(const std::string& path, std::string_view text, std::string& failure);

// A new or emptied file for writing, such as a protocol trace: created
// owner-only; an existing file keeps its mode. As for append_to_file, a link
// is not followed, and a FIFO or device is refused without waiting for it.
// Null on failure.
std::FILE* open_trace_file(const std::string& path, std::string& failure);

// The reason for a C library error number, in the words files fail with.
std::string file_error_reason(int error_number);

}  // namespace kv570
