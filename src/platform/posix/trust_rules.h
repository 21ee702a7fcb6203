#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

// Who else could change what a path leads to. The run follows links and ".." itself, one
// component at a time, so the kernel's own protections on path lookup do not apply; these
// rules stand in for them.
namespace yulira::platform::posix {

// Whether a user other than root and `self` controls the file or directory: owns it, or may
// write it through a group that is not root's, or as anyone. A status that could not be read
// (null) counts as controlled.
bool ControlledByAnotherUser(const struct stat* status, uid_t self);

// The same rule, said: "owned by uid 1001", "may be written by group bbsgrp", "may be written by
// anyone", "its owner and mode could not be read"; empty when no other user controls it.
std::string WhyControlledByAnotherUser(const struct stat* status, uid_t self);

// A user as the run's reasons name one: "uid 1000 (sbbs)", or "uid 1000" where the system has no
// name for it.
std::string UserText(uid_t user);

// Whether a user other than root and `self` could rename, remove or replace `entry` in
// `directory`: the directory is controlled by another user, unless it is a sticky directory of
// root's or self's and the entry is root's or self's (only they may then move it).
bool AnotherUserMayReplace(const struct stat* directory, const struct stat& entry, uid_t self);

// Why a run of `self` does not follow `link`, found in `directory` (null: its status could not be
// read); empty when it follows it. Whoever may add names to a directory could have planted a
// link there to steer the run's writes into a file of the run's own user: so where a user but
// root and `self` controls the directory (owns it, or may write it through a group that is not
// root's, or as anyone; sticky or not), only the run's user's and root's links are followed, and
// a root run follows root's alone, everywhere. On top of that, in a sticky world-writable
// directory, the kernel's own rule: only links of `self` or of the directory's owner (root's
// link in another user's /tmp is refused, though root made it).
std::string WhyLinkIsNotFollowed(const struct stat* directory, const struct stat& link, uid_t self);

// Why a run of `self` does not write the FIFO or device `file`, found in `directory`; empty when
// it does (or `file` is neither). As a link is followed: where a user but root and `self`
// controls the directory, another user could have put a FIFO there to hold the run for ever, or
// a device to take the picture, so only the run's user's and root's are written.
std::string WhyDeviceIsNotWritten(const struct stat* directory, const struct stat& file,
                                  uid_t self);

// A file with more than one link in a sticky directory that anyone may write (/tmp): where the
// kernel lets users link files they do not own (fs.protected_hardlinks=0), another user could
// have linked one of root's there. Says so ("has 2 links in a directory anyone may add to"), or
// is empty.
std::string WhyLinkedIntoASharedDirectory(const struct stat& directory, const struct stat& file);

// In a sticky directory only the owner of a file or of the directory (or root) may rename over
// the file, though others may write it.
bool StickyDirectoryRefusesReplacing(const struct stat& directory, const struct stat& file,
                                     uid_t self);

// Whether a file of a successor's name may be what a stopped run of this user left: a regular
// file of `self`'s, or of the user a run gives its successors there (`successor_owner`). A file
// of anyone else's is another user's, whatever its name.
bool MayBeTheRunsLeftover(const struct stat& file, uid_t self, uid_t successor_owner);

// Whether a write lock on a file another run left shows that a running run holds it: only when
// no user but its owner may write the file. Anyone who may write it could have taken the lock
// to keep a killed run's leftover in place.
bool WriteLockShowsARun(const struct stat& file);

}  // namespace yulira::platform::posix
