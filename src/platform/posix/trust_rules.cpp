/*
 * Judges, from status data the caller has already read, whether someone other than root and the
 * run's user could alter what a path leads to. No state is kept and no file is opened; the user
 * and group databases are asked only for names to put into reasons. In the functions that return a
 * reason, the text is also the verdict, and empty means no objection. The link and device rules
 * build on the worded directory check, while the replacement rule uses its yes-or-no twin.
 */
#include "platform/posix/trust_rules.h"

#include <grp.h>
#include <pwd.h>

#include <string>
#include <vector>

namespace yulira::platform::posix {
namespace {

bool IsRootOrSelf(uid_t owner, uid_t self) { return owner == 0 || owner == self; }

// The group's name, or its number when it has none here.
std::string GroupName(gid_t group) {
  // The strings of the found entry lie in this buffer, so it must live until the name is copied
  // into the result. If the entry does not fit, the lookup fails and the number is given instead.
  std::vector<char> buffer(16384);
  struct group entry;
  struct group* found = nullptr;
  if (getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    return found->gr_name;
  }
  return "gid " + std::to_string(group);
}

}  // namespace

std::string UserText(uid_t user) {
  std::vector<char> buffer(16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  const std::string number = "uid " + std::to_string(user);
  if (getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    return number + " (" + found->pw_name + ")";
  }
  return number;
}

// Must test the same conditions as WhyControlledByAnotherUser, or the replacement rule and the
// link rule would disagree about one directory. Mode 0775 with group 0 passes; with group 50 it
// counts as controlled.
bool ControlledByAnotherUser(const struct stat* status, uid_t self) {
  // Decided without the names the reason would show: no user database is asked.
  return status == nullptr || !IsRootOrSelf(status->st_uid, self) ||
         ((status->st_mode & S_IWGRP) && status->st_gid != 0) || (status->st_mode & S_IWOTH);
}

std::string WhyControlledByAnotherUser(const struct stat* status, uid_t self) {
  if (status == nullptr) return "its owner and mode could not be read";
  // The first match is the whole reason: a directory of uid 1001 with mode 0777 is reported by its
  // owner only.
  if (!IsRootOrSelf(status->st_uid, self)) return "owned by " + UserText(status->st_uid);
  if ((status->st_mode & S_IWGRP) && status->st_gid != 0) {
    return "may be written by group " + GroupName(status->st_gid);
  }
  if (status->st_mode & S_IWOTH) return "may be written by anyone";
  return {};
}

bool AnotherUserMayReplace(const struct stat* directory, const struct stat& entry, uid_t self) {
  if (directory == nullptr) return true;
  if (!ControlledByAnotherUser(directory, self)) return false;
  // The directory's owner matters too, since the sticky bit does not stop that user from moving
  // entries. In root's 1777 directory a run of uid 1000 has its own entry protected, but not one
  // of uid 1001.
  const bool sticky_protects = (directory->st_mode & S_ISVTX) &&
                               IsRootOrSelf(directory->st_uid, self) &&
                               IsRootOrSelf(entry.st_uid, self);
  return !sticky_protects;
}

std::string WhyLinkIsNotFollowed(const struct stat* directory, const struct stat& link,
                                 uid_t self) {
  // A lambda, so that the user database is asked only once a link is refused.
  const auto owner = [&link] { return "owned by " + UserText(link.st_uid); };
  if (directory == nullptr) {
    return owner() + " in a directory whose owner and mode could not be read";
  }
  const bool sticky_world_writable =
      (directory->st_mode & S_ISVTX) && (directory->st_mode & S_IWOTH);
  // Passing here is not yet acceptance: a link of the directory's owner, uid 1001, gets past this
  // test but is refused below for a run of uid 1000.
  if (sticky_world_writable && link.st_uid != self && link.st_uid != directory->st_uid) {
    return owner() +
           " in a sticky directory anyone may write, where only links of the run's user or of "
           "the directory's owner are followed";
  }
  if (self == 0 && link.st_uid != 0) return owner() + ", and a root run trusts only root's links";
  const std::string controlled = WhyControlledByAnotherUser(directory, self);
  if (!controlled.empty() && !IsRootOrSelf(link.st_uid, self)) {
    return owner() + " in a directory another user controls (" + controlled +
           "), where only links of the run's user or of root are followed";
  }
  return {};
}

std::string WhyDeviceIsNotWritten(const struct stat* directory, const struct stat& file,
                                  uid_t self) {
  const bool fifo = S_ISFIFO(file.st_mode);
  if (!fifo && !S_ISCHR(file.st_mode) && !S_ISBLK(file.st_mode)) return {};
  // Settled before the directory is looked at, so an unreadable directory (null) refuses only
  // FIFOs and devices of other users.
  if (IsRootOrSelf(file.st_uid, self)) return {};
  const std::string controlled = WhyControlledByAnotherUser(directory, self);
  if (controlled.empty()) return {};
  return std::string(fifo ? "a FIFO" : "a device") + " owned by " + UserText(file.st_uid) +
         " in a directory another user controls (" + controlled +
         "), where only FIFOs and devices of the run's user or of root are written";
}

bool StickyDirectoryRefusesReplacing(const struct stat& directory, const struct stat& file,
                                     uid_t self) {
  return (directory.st_mode & S_ISVTX) && self != 0 && file.st_uid != self &&
         directory.st_uid != self;
}

std::string WhyLinkedIntoASharedDirectory(const struct stat& directory, const struct stat& file) {
  const bool shared = (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
  // Both bits are needed: mode 1777 counts as shared, 1775 does not.
  if (!shared || file.st_nlink <= 1) return "";
  return "has " + std::to_string(file.st_nlink) +
         " links in a directory anyone may add to, so another user could have linked it there";
}

bool MayBeTheRunsLeftover(const struct stat& file, uid_t self, uid_t successor_owner) {
  return S_ISREG(file.st_mode) && (file.st_uid == self || file.st_uid == successor_owner);
}

// Group write counts even for root's group, unlike in the directory rule: 0644 passes, 0664 does
// not.
bool WriteLockShowsARun(const struct stat& file) {
  return (file.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace yulira::platform::posix
