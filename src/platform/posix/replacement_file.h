#pragma once

#include <sys/stat.h>

#include <string>

namespace kv570 {

// Whether a new hidden file is noted for removal should the tool be
// interrupted before it has its real name.
enum class TemporaryNote { kNoted, kNotNoted };

// A new empty file beside `path` (owner read and write only), named
// ".NAME.XXXXXX" so that no ".ROM" search finds it; -1 and errno on failure.
// A noted file is noted with the interruptions held off, so that none can
// come between its creation and the note.
int create_temporary_beside(const std::string& path, std::string& temporary, TemporaryNote note);

// Gives the new file `fd` the owner, group and permissions of the file `old`
// it replaces; only root may give a file away, so other users' EPERM is no
// failure. False with errno otherwise.
bool take_over_ownership(int fd, const struct stat& old);

}  // namespace kv570
