#pragma once

#include <map>
#include <string>

#include "files/file_system.h"

namespace kv570 {

// The file system of the running program on Windows: the current folder
// through the Windows API. Names Windows cannot hold are refused before any
// call, so a name like CON or A:B never reaches a device or a stream.
// Handles are C runtime descriptors of the files' Windows handles.
class WindowsFileSystem : public FileSystem {
 public:
  std::vector<std::string> regular_file_names() override;
  std::vector<std::string> readable_file_names() override;
  std::int64_t available_bytes() override;
  FileResult read_file(const std::string& name, std::size_t max_size, std::string& contents) override;
  FileResult create_replacement(const std::string& target, Handle& handle, std::string& name) override;
  FileResult open_existing(const std::string& name, Handle& handle, std::uint64_t& length) override;
  FileResult write(Handle handle, std::string_view bytes) override;
  FileResult set_length(Handle handle, std::size_t length) override;
  FileResult close(Handle handle) override;
  FileResult rename_over(const std::string& from, const std::string& to) override;
  void remove(const std::string& name) override;
  // Without regard to case and with numbers by their value, as Explorer lists them.
  bool listed_before(const std::string& a, const std::string& b) const override;
  FileResult lock(const std::string& name, Handle& lock) override;
  void unlock(Handle lock) override;

 private:
  std::map<Handle, std::string> locks_;  // the locks held, with the name of each file
};

}  // namespace kv570
