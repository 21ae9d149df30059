#include "files/interruption.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/windows/windows_text.h"

namespace kv570 {

namespace {

// The console runs its handler on a thread of its own while the tool goes
// on: the lock keeps the two apart. The handler keeps it to the end, so the
// tool makes no new file after the handler has removed its files.
SRWLOCK g_lock = SRWLOCK_INIT;
std::vector<std::wstring> g_temporaries;

struct Note {
  std::wstring log_path;
  std::string log_line;
  std::string message;
};
std::array<std::optional<Note>, kMaxGangPorts> g_notes;

void write_all(HANDLE handle, const std::string& text) {
  std::string_view rest = text;
  while (!rest.empty()) {
    DWORD n = 0;
    if (::WriteFile(handle, rest.data(), static_cast<DWORD>(rest.size()), &n, nullptr) == 0 || n == 0) return;
    rest.remove_prefix(n);
  }
}

// The same as put_in_order_now(), with the lock held by the caller.
void put_in_order_locked() {
  // The tool opens its temporary files for deletion too: one still being
  // written goes as soon as its handle closes, at the end of the process.
  for (const std::wstring& path : g_temporaries) ::DeleteFileW(path.c_str());
  for (const std::optional<Note>& note : g_notes) {
    if (!note) continue;
    if (!note->log_path.empty()) {
      const HANDLE log = ::CreateFileW(note->log_path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
      if (log != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION info{};
        if (::GetFileType(log) == FILE_TYPE_DISK && ::GetFileInformationByHandle(log, &info) != 0 &&
            (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0) {
          write_all(log, note->log_line);
        }
        ::CloseHandle(log);
      }
    }
    write_all(::GetStdHandle(STD_ERROR_HANDLE), note->message);
  }
}

// Ctrl-C, Ctrl-Break and the console's close: put in order, then leave the
// event to the next handler, the system's, which ends the process.
BOOL WINAPI put_in_order_and_end(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  ::AcquireSRWLockExclusive(&g_lock);
  put_in_order_locked();
  return FALSE;
}

}  // namespace

void put_in_order_when_interrupted() { ::SetConsoleCtrlHandler(put_in_order_and_end, TRUE); }

void put_in_order_now() {
  ::AcquireSRWLockExclusive(&g_lock);
  put_in_order_locked();
  ::ReleaseSRWLockExclusive(&g_lock);
}

void note_temporary_file(const std::string& path) {
  ::AcquireSRWLockExclusive(&g_lock);
  g_temporaries.push_back(wide_from_utf8(path));
  ::ReleaseSRWLockExclusive(&g_lock);
}

void forget_temporary_file(const std::string& path) {
  const std::wstring wide = wide_from_utf8(path);
  ::AcquireSRWLockExclusive(&g_lock);
  g_temporaries.erase(std::remove(g_temporaries.begin(), g_temporaries.end(), wide), g_temporaries.end());
  ::ReleaseSRWLockExclusive(&g_lock);
}

void set_interruption_note(const std::string& log_path, const std::string& log_line, const std::string& message,
                           std::size_t port) {
  if (port >= kMaxGangPorts) return;
  Note note{wide_from_utf8(log_path), log_line, message};
  ::AcquireSRWLockExclusive(&g_lock);
  g_notes[port] = std::move(note);
  ::ReleaseSRWLockExclusive(&g_lock);
}

void clear_interruption_note(std::size_t port) {
  if (port >= kMaxGangPorts) return;
  ::AcquireSRWLockExclusive(&g_lock);
  g_notes[port].reset();
  ::ReleaseSRWLockExclusive(&g_lock);
}

}  // namespace kv570
