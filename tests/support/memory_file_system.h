/*
 * Stands in for a directory with two maps, file contents by name and link targets by name, plus a
 * table of open handles. A handle keeps a name and a position, not the contents, so writes look
 * the file up again each time. A save runs through create_replacement, write, close and
 * rename_over, and the public result fields let a test make one of these steps fail. Counters and
 * lock sets record what the program did.
 */
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>

#include "files/file_system.h"

namespace kv570::testing {

// A current directory in memory, with switches for a full disk and failing calls.
class MemoryFileSystem : public FileSystem {
 public:
  std::map<std::string, std::string> files;  // regular files by name
  std::map<std::string, std::string> links;  // links by name, with the name they lead to
  // Only reported by available_bytes; writes neither read nor lower it, as they are limited by
  // room.
  std::int64_t available = 1 << 20;
  // Bytes that still fit on the disk; a write past them stores what fits and reports a full disk.
  std::size_t room = std::numeric_limits<std::size_t>::max();
  FileResult create_result = FILE_OK;
  FileResult write_result = FILE_OK;  // reported by every write (after storing nothing)
  FileResult close_result = FILE_OK;
  FileResult rename_result = FILE_OK;
  int reads = 0;
  std::set<std::string> locked_elsewhere;  // files whose lock another program holds
  std::set<std::string> locks_held;        // files this program has locked now
  int renames_under_lock = 0;              // replacements of a file while this program held its lock

  std::vector<std::string> regular_file_names() override {
    std::vector<std::string> names;
    for (const auto& [name, contents] : files) names.push_back(name);
    return names;
  }
  std::vector<std::string> readable_file_names() override {
    std::vector<std::string> names = regular_file_names();
    for (const auto& [name, target] : links) {
      // A link whose target is not a file is left out.
      if (files.count(target) != 0) names.push_back(name);
    }
    return names;
  }
  std::int64_t available_bytes() override { return available; }

  FileResult read_file(const std::string& name, std::size_t max_size, std::string& contents) override {
    // Counts attempts, so failed reads are included.
    ++reads;
    const auto link = links.find(name);
    // A link wins over a file of the same name and is followed one step only, so a link to a link
    // fails. On failure contents is left untouched.
    const auto it = files.find(link == links.end() ? name : link->second);
    if (it == files.end()) return FILE_FAILED;
    if (it->second.size() > max_size) return FILE_TOO_LARGE;
    contents = it->second;
    return FILE_OK;
  }

  FileResult create_replacement(const std::string& target, Handle& handle, std::string& name) override {
    if (create_result != FILE_OK) return create_result;
    // For "A.DAT" the name is ".A.DAT.new"; a leftover file of that name is emptied.
    name = "." + target + ".new";
    files[name] = "";
    handle = open(name);
    return FILE_OK;
  }
  FileResult open_existing(const std::string& name, Handle& handle, std::uint64_t& length) override {
    // Looks only at regular files; unlike read_file it does not follow links.
    if (files.count(name) == 0) return FILE_FAILED;
    length = files[name].size();
    handle = open(name);
    return FILE_OK;
  }
  FileResult write(Handle handle, std::string_view bytes) override {
    if (write_result != FILE_OK) return write_result;
    // at() throws for a handle that is not open, and below for a file removed or renamed while
    // open.
    OpenFile& f = open_files_.at(handle);
    std::string& contents = files.at(f.name);
    // With room 10, a write of 16 bytes stores 10, leaves room 0 and returns FILE_NO_SPACE.
    // Overwriting uses up room too.
    const std::size_t fits = std::min(bytes.size(), room);
    room -= fits;
    // Grows the file before the replace and never shrinks it, so bytes past the written part
    // survive.
    if (contents.size() < f.position + fits) contents.resize(f.position + fits);
    contents.replace(f.position, fits, bytes.substr(0, fits));
    f.position += fits;
    return fits == bytes.size() ? FILE_OK : FILE_NO_SPACE;
  }
  FileResult set_length(Handle handle, std::size_t length) override {
    files.at(open_files_.at(handle).name).resize(length);
    return FILE_OK;
  }
  FileResult close(Handle handle) override {
    // The handle is dropped even when close_result reports a failure, so open_handles does not
    // count it.
    open_files_.erase(handle);
    return close_result;
  }
  FileResult rename_over(const std::string& from, const std::string& to) override {
    if (rename_result != FILE_OK) return rename_result;
    if (locks_held.count(to) != 0) ++renames_under_lock;
    files[to] = files.at(from);
    files.erase(from);
    // Renaming onto a link replaces the link itself; the file it led to keeps its contents.
    links.erase(to);
    return FILE_OK;
  }
  void remove(const std::string& name) override { files.erase(name); }
  FileResult lock(const std::string& name, Handle& lock) override {
    // A missing file gives FILE_OK with -1, meaning nothing was locked; unlock takes only a handle
    // opened here.
    lock = -1;
    if (files.count(name) == 0) return FILE_OK;
    if (locked_elsewhere.count(name) != 0) return FILE_IN_USE;
    lock = open(name);
    locks_held.insert(name);
    return FILE_OK;
  }
  void unlock(Handle lock) override {
    // The name is read from the handle's entry, so this must precede the erase.
    locks_held.erase(open_files_.at(lock).name);
    open_files_.erase(lock);
  }

  // Locks held count as well, since each has an open handle.
  std::size_t open_handles() const { return open_files_.size(); }

 private:
  struct OpenFile {
    std::string name;
    std::size_t position;
  };
  Handle open(const std::string& name) {
    open_files_[next_handle_] = {name, 0};
    return next_handle_++;
  }
  std::map<Handle, OpenFile> open_files_;
  Handle next_handle_ = 3;
};

}  // namespace kv570::testing
