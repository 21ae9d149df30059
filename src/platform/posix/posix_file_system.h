/*
 * Offers files of the current directory through descriptors. A replacement goes from
 * create_replacement through write and close to rename_over, and only the rename changes what the
 * target's name holds.
 */
#pragma once

#include "files/file_system.h"

namespace kv570 {

// The file system of the running program (POSIX calls on the current directory).
class PosixFileSystem : public FileSystem {
 public:
  std::vector<std::string> regular_file_names() override;
  std::vector<std::string> readable_file_names() override;
  // Gives -1 when the system cannot tell, and the largest std::int64_t when the product would
  // overflow.
  std::int64_t available_bytes() override;
  // `contents` changes only on FILE_OK.
  FileResult read_file(const std::string& name, std::size_t max_size, std::string& contents) override;
  FileResult create_replacement(const std::string& target, Handle& handle, std::string& name) override;
  FileResult open_existing(const std::string& name, Handle& handle, std::uint64_t& length) override;
  FileResult write(Handle handle, std::string_view bytes) override;
  FileResult set_length(Handle handle, std::size_t length) override;
  FileResult close(Handle handle) override;
  FileResult rename_over(const std::string& from, const std::string& to) override;
  void remove(const std::string& name) override;
  // FILE_OK with `lock` at -1 means there was no regular file to lock.
  FileResult lock(const std::string& name, Handle& lock) override;
  void unlock(Handle lock) override;
};

}  // namespace kv570
