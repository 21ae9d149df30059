/*
 * Turns a FILE NAME into a file path, matches that path to a name in the directory, and saves or
 * loads the file through the FileSystem interface. Saving looks among regular files only, while
 * listing and loading also take links to them. A save locks its target first, then lets the free
 * space decide between writing a replacement and overwriting the old file in place.
 */
#include "files/file_system.h"

#include <algorithm>

#include "files/rom_format.h"

namespace kv570 {

namespace {

constexpr std::string_view kRomExtension = ".ROM";
constexpr std::size_t kMaxBaseName = 8;

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upper(x) == upper(y); });
}

bool has_rom_extension(std::string_view name) {
  // The length is tested first, since the subtraction would wrap around for a shorter name. A bare
  // ".ROM" passes with an empty base name.
  return name.size() >= kRomExtension.size() && equal_ignoring_case(name.substr(name.size() - kRomExtension.size()), kRomExtension);
}

// Call this only for names that has_rom_extension accepts.
std::string_view base_name(std::string_view name) { return name.substr(0, name.size() - kRomExtension.size()); }

// Meant for failures only: FILE_OK would come out as SAVE_INVALID_NAME too, as does every failure
// but a full disk.
SaveResult to_save_result(FileResult result) { return result == FILE_NO_SPACE ? SAVE_NO_SPACE : SAVE_INVALID_NAME; }

// Writes, sets the length and closes, reporting the first failure.
FileResult write_and_close(FileSystem& files, FileSystem::Handle handle, std::string_view contents) {
  FileResult result = files.write(handle, contents);
  // When a shorter text overwrites a longer file in place, this cuts off the old tail.
  if (result == FILE_OK) result = files.set_length(handle, contents.size());
  // Closing comes even after a failure, so the handle is not leaked; its own result counts only if
  // the earlier steps succeeded.
  const FileResult closed = files.close(handle);
  return result == FILE_OK ? closed : result;
}

// The file's lock for as long as this lives.
class HeldLock {
 public:
  explicit HeldLock(FileSystem& files) : files_(files) {}
  ~HeldLock() {
    if (handle_ >= 0) files_.unlock(handle_);
  }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  FileResult take(const std::string& name) { return files_.lock(name, handle_); }

 private:
  FileSystem& files_;
  FileSystem::Handle handle_ = -1;
};

}  // namespace

Text<13> make_file_path(const Text<9>& file_name) {
  // The zero fill supplies the terminator: at most 8 name characters and 4 of extension leave the
  // last of the 13 zero. "AB CD" gives "AB.ROM".
  Text<13> path{};
  std::size_t length = 0;
  while (length < kMaxBaseName && file_name[length] != ' ' && file_name[length] != '\0') ++length;
  const std::string_view base = length == 0 ? std::string_view("NONAME") : std::string_view(file_name.data(), length);
  std::copy(base.begin(), base.end(), path.begin());
  std::copy(kRomExtension.begin(), kRomExtension.end(), path.begin() + static_cast<std::ptrdiff_t>(base.size()));
  return path;
}

std::string_view file_path_text(const Text<13>& file_path) {
  const auto end = std::find(file_path.begin(), file_path.end(), '\0');
  return std::string_view(file_path.data(), static_cast<std::size_t>(end - file_path.begin()));
}

bool is_plain_file_name(std::string_view name) {
  // Two dots are refused anywhere, so "A..B" fails as well.
  return !name.empty() && name.find('/') == std::string_view::npos && name.find("..") == std::string_view::npos;
}

std::vector<std::string> list_rom_files(FileSystem& files) {
  std::vector<std::string> names = files.readable_file_names();
  std::erase_if(names, [](const std::string& name) {
    if (!has_rom_extension(name)) return true;
    const std::string_view base = base_name(name);
    return base.empty() || base.size() > kMaxBaseName || base.find(' ') != std::string_view::npos;
  });
  std::sort(names.begin(), names.end(),
            [&](const std::string& a, const std::string& b) { return files.listed_before(a, b); });
  return names;
}

std::string find_rom_file(const std::vector<std::string>& names, std::string_view file_path) {
  // The smallest name a rule accepts, so the choice is the same on every machine.
  const auto first_match = [&](auto rule) -> const std::string* {
    const std::string* found = nullptr;
    for (const std::string& name : names) {
      // For "AB.ROM", the names "AB.rom" and "AB.Rom" both satisfy the second rule, and "AB.Rom"
      // wins because 'R' sorts before 'r'.
      if (rule(name) && (found == nullptr || name < *found)) found = &name;
    }
    return found;
  };
  const auto exact = [&](const std::string& name) { return name == file_path; };
  const auto same_base = [&](const std::string& name) {
    return name.size() == file_path.size() && has_rom_extension(name) && has_rom_extension(file_path) &&
           base_name(name) == base_name(file_path);
  };
  const auto any_case = [&](const std::string& name) { return equal_ignoring_case(name, file_path); };
  // The order of the array is the order of preference. The pointers refer to elements of `names`,
  // so the chosen name is returned as a copy.
  for (const std::string* found : {first_match(exact), first_match(same_base), first_match(any_case)}) {
    if (found != nullptr) return *found;
  }
  return {};
}

SaveResult save_program_file(FileSystem& files, std::string_view file_path, std::string_view contents) {
  if (!is_plain_file_name(file_path)) return SAVE_INVALID_NAME;
  const std::string existing = find_rom_file(files.regular_file_names(), file_path);
  // Using the name found keeps a save to "AB.ROM" from creating a second file beside an existing
  // "ab.rom".
  const std::string target = existing.empty() ? std::string(file_path) : existing;
  // The lock lasts until the function returns, covering the space check and the writing on every
  // path.
  HeldLock lock(files);
  if (const FileResult locked = lock.take(target); locked != FILE_OK) return to_save_result(locked);
  const std::int64_t available = files.available_bytes();
  FileSystem::Handle handle = -1;

  // An unknown amount of space (-1) also takes this way, leaving it to the write to report a full
  // disk. The sign test must precede the cast.
  if (available < 0 || static_cast<std::uint64_t>(available) >= contents.size()) {
    std::string replacement;
    FileResult result = files.create_replacement(target, handle, replacement);
    if (result != FILE_OK) return to_save_result(result);
    result = write_and_close(files, handle, contents);
    if (result == FILE_OK) result = files.rename_over(replacement, target);
    if (result != FILE_OK) {
      // The unfinished replacement is removed, and `target` still has its old contents.
      files.remove(replacement);
      return to_save_result(result);
    }
    return SAVE_DONE;
  }

  // No room for a second copy: only a file that is already there may be written, over itself,
  // and only where the write can complete; else the old file stays as it was.
  std::uint64_t old_length = 0;
  if (existing.empty() || files.open_existing(target, handle, old_length) != FILE_OK) return SAVE_NO_SPACE;
  // The lengths are compared first so that the subtraction cannot wrap around. Growing from 2000
  // to 3000 bytes needs 1000 free: 1200 will do, 800 will not.
  if (old_length < contents.size() && static_cast<std::uint64_t>(available) < contents.size() - old_length) {
    files.close(handle);
    return SAVE_NO_SPACE;
  }
  const FileResult result = write_and_close(files, handle, contents);
  return result == FILE_OK ? SAVE_DONE : to_save_result(result);
}

FileResult load_program_file(FileSystem& files, std::string_view file_path, std::string& contents) {
  if (!is_plain_file_name(file_path)) return FILE_FAILED;
  const std::string found = find_rom_file(files.readable_file_names(), file_path);
  if (found.empty()) return FILE_FAILED;
  // The name found is read, not the one asked for, as their case may differ.
  return files.read_file(found, kRomFileMaxSize, contents);
}

}  // namespace kv570
