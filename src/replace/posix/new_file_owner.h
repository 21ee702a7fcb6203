#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>

namespace yulira::replace::posix {

struct Owner {
  uid_t user;
  gid_t group;
};

// Whom a display file that did not exist is given. A run as root in a directory that another
// user owns gives it the directory's owner and group: that user already creates and replaces
// files there, so the board's next run as its own user may replace this one too, and nobody
// gains a file they could not have made. Otherwise (a run as the board's user, or root in a
// directory of its own) the file stays the creator's, as any new file does.
std::optional<Owner> NewFileOwner(const struct stat& directory, uid_t self);

// Whom a run gives the file it writes to take a display file's place: the old file's owner when
// root replaces one (any other user cannot give files away), or as NewFileOwner says where there
// is no old file (null).
uid_t SuccessorOwner(const struct stat* old_file, const struct stat& directory, uid_t self);

}  // namespace yulira::replace::posix
