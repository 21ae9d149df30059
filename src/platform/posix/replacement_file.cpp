/*
 * Makes the hidden file that later takes another file's name, and passes the old file's ownership
 * and mode on to it. It lies in the same folder because a rename cannot cross file systems.
 */
#include "platform/posix/replacement_file.h"

#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

#include "files/interruption.h"

namespace kv570 {

int create_temporary_beside(const std::string& path, std::string& temporary, TemporaryNote note) {
  const auto slash = path.rfind('/');
  // The slash stays with the folder: "a/B.ROM" gives "a/" and "B.ROM", hence "a/.B.ROM.XXXXXX".
  // Without a slash the folder is empty and the name is relative.
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  temporary = folder + "." + base + ".XXXXXX";
  if (note == TemporaryNote::kNotNoted) return ::mkstemp(temporary.data());
  sigset_t interruptions;
  sigset_t before;
  sigemptyset(&interruptions);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&interruptions, signal_number);
  ::pthread_sigmask(SIG_BLOCK, &interruptions, &before);
  const int fd = ::mkstemp(temporary.data());
  const int error = errno;
  if (fd >= 0) note_temporary_file(temporary);
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  // Noting the file and restoring the mask may change errno, but the caller reads mkstemp's.
  errno = error;
  return fd;
}

bool take_over_ownership(int fd, const struct stat& old) {
  // The owner comes before the mode, since a change of owner can clear the set-user-ID and
  // set-group-ID bits.
  if (::fchown(fd, old.st_uid, old.st_gid) != 0 && !(errno == EPERM && ::geteuid() != 0)) return false;
  return ::fchmod(fd, old.st_mode & 07777) == 0;
}

}  // namespace kv570
