#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

// Whose a run's turn on a display directory is, by the facts alone. Runs that may add files to
// the display directory take turns by one lock file there, ".yulira.lock", which exactly those
// who may add files there may open: so root's runs and the board's meet at it, and a process
// that may only read can neither take nor hold the turn. Runs that may not add files there (and
// so write in place) take theirs in a place of their user's own, which no other user can have
// made: the user's home, or the runtime directory systemd makes for the unit.
namespace yulira::replace::posix {

inline constexpr const char* kLockName = ".yulira.lock";

// A file's mode as its octal digits ("0660").
std::string ModeText(mode_t mode);

// The mode of the display directory's lock file: read and write for its owner, and for the
// directory's group and for others where they may add files to the directory.
mode_t LockFileMode(const struct stat& directory);

// Why the file at the lock file's name in the display directory is not a run's lock file
// ("is a directory", "may be opened by users who may not add files to the directory"); empty
// when it is. A run's is a regular file of one link, no wider than LockFileMode, owned by one
// who may add files there: the directory's owner or root, or anyone whose group is the
// directory's where the group may, or anyone where others may.
std::string WhyNotALockFile(const struct stat& file, const struct stat& directory);

// Why a directory is not a place of `user`'s own for a turn ("owned by uid 0 (root)", "may be
// written by group staff"); empty when only that user (or root, through that user's file) could
// have made a name there.
std::string WhyNotAPlaceOfOwn(const struct stat& place, uid_t user);

// The same for a lock file in such a place: a regular file of `user`'s, of one link, that no
// one else may open.
std::string WhyNotALockFileOfOwn(const struct stat& file, uid_t user);

// The lock file's name in a place of the user's own: named by the display directory's identity,
// so that every run of the user for that directory meets at it.
std::string LockNameInOwnPlace(const struct stat& display_directory);

// Whether `user` may add files to the directory by its mode, knowing whether the user is a member
// of the directory's group (asked only where it matters: a user who is neither its owner nor
// root, in a directory its group may write).
bool MayAddFiles(const struct stat& directory, uid_t user, bool in_directorys_group);

}  // namespace yulira::replace::posix
