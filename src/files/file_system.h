#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/program_data.h"

namespace kv570 {

enum FileResult {
  FILE_OK = 0,
  FILE_FAILED = -1,     // any other failure: no such file, not allowed, not a regular file
  FILE_NO_SPACE = -2,   // the disk (or the user's quota) is full
  FILE_TOO_LARGE = -3,  // longer than the reader accepts
  FILE_IN_USE = -4,     // another program holds the file's lock
};

// The few file operations the SAVE and LOAD screens need, all in the current
// directory. Names are plain file names, never paths, never given to a shell.
class FileSystem {
 public:
  using Handle = int;

  virtual ~FileSystem() = default;

  // Names of the regular files of the current directory (links not followed), in any order.
  virtual std::vector<std::string> regular_file_names() = 0;
  // Those and the names of links that lead to a regular file: what can be read.
  virtual std::vector<std::string> readable_file_names() = 0;
  // Bytes the user may still write on the current directory's file system; -1 when unknown.
  virtual std::int64_t available_bytes() = 0;
  // The whole contents of a regular file of at most `max_size` bytes, read through a link.
  virtual FileResult read_file(const std::string& name, std::size_t max_size, std::string& contents) = 0;

  // A new empty file beside `target`, under a name no ".ROM" search finds,
  // readable and writable by the owner only, or with the owner, group and
  // permissions of an existing regular `target`, which it is to replace (the
  // owner only where the user may give files away). Fails for a `target` the
  // user may not write.
  virtual FileResult create_replacement(const std::string& target, Handle& handle, std::string& name) = 0;
  // An existing regular file opened for writing from its start, and its length; never creates one.
  virtual FileResult open_existing(const std::string& name, Handle& handle, std::uint64_t& length) = 0;
  // Writes all bytes or fails.
  virtual FileResult write(Handle handle, std::string_view bytes) = 0;
  virtual FileResult set_length(Handle handle, std::size_t length) = 0;
  // Brings the contents to the disk and closes; the handle is gone whatever the result.
  virtual FileResult close(Handle handle) = 0;
  // Puts `from` in the place of `to` in one step.
  virtual FileResult rename_over(const std::string& from, const std::string& to) = 0;
  virtual void remove(const std::string& name) = 0;
  // Whether `a` comes before `b` where the screens list names, as the
  // system's own file manager orders them: by byte here.
  virtual bool listed_before(const std::string& a, const std::string& b) const { return a < b; }
  // The lock kv570-tool holds on a file while it reads, changes and replaces
  // it, taken on the regular file `name` without waiting: FILE_IN_USE while
  // another program holds it. `lock` is -1 when there is no such file.
  virtual FileResult lock(const std::string& name, Handle& lock) = 0;
  virtual void unlock(Handle lock) = 0;
};

// Makes a write past the user's file-size limit fail (as a full disk does)
// instead of ending the program; programs that write files call it first.
void keep_running_past_file_size_limit();

// file_path of a FILE NAME: the name up to its first blank and ".ROM";
// "NONAME.ROM" when the name starts with a blank.
Text<13> make_file_path(const Text<9>& file_name);
// file_path up to its terminator.
std::string_view file_path_text(const Text<13>& file_path);

// Whether a typed name keeps the file in the current directory: not empty,
// no "/" and no "..".
bool is_plain_file_name(std::string_view name);

// The readable ".ROM" files (extension in any case) whose base name the
// screens can show (1 to 8 characters, no blank), in the file system's
// listing order.
std::vector<std::string> list_rom_files(FileSystem& files);

// The name a file really has for a file_path: the exact name, else a file
// with the same base name and the extension in another case, else the same
// name in any case (as DOS matched names). Empty when there is none.
std::string find_rom_file(const std::vector<std::string>& names, std::string_view file_path);

enum SaveResult {
  SAVE_DONE = 0,
  SAVE_INVALID_NAME = -1,  // "FILE NAME IS AN INVALID PASS."
  SAVE_NO_SPACE = -2,      // "INSUFFICIENT DISK SPACE !!"
};

// Writes a program file under `file_path`, holding the file's lock; a file
// another program is changing is not written (SAVE_INVALID_NAME). With room
// for a whole file the contents go to a new file that replaces the old one
// only when complete, so a failure leaves the old file as it was. With less
// room only an existing regular file of that name is written, in place, and
// only where the write can complete: the old file is as long as the contents
// or the room covers the growth.
SaveResult save_program_file(FileSystem& files, std::string_view file_path, std::string_view contents);

// Reads the contents of the program file `file_path` (found as find_rom_file
// finds it among the readable files). FILE_FAILED for a name that leaves the
// current directory.
FileResult load_program_file(FileSystem& files, std::string_view file_path, std::string& contents);

}  // namespace kv570
