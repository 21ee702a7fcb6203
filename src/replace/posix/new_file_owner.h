#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <vector>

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

// Whom a run as root acts as while it makes a file in the directory, first choice first: in a
// directory another user controls (owns, or may write through a group that is not root's, or as
// anyone) root makes nothing of its own, so that no kill can leave a file of root's there. It
// makes the file as the user and group it will have (the old file's, or the directory's for a
// new one, `old_file` null), then, where that user may not add files there, as the directory's
// owner. In a directory of its own, and for any other run, it makes files as itself (none).
std::vector<Owner> MakersOfNewFile(const struct stat& directory, const struct stat* old_file,
                                   uid_t self);

}  // namespace yulira::replace::posix
