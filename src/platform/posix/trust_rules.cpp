#include "platform/posix/trust_rules.h"

namespace yulira::platform::posix {
namespace {

bool IsRootOrSelf(uid_t owner, uid_t self) { return owner == 0 || owner == self; }

}  // namespace

bool ControlledByAnotherUser(const struct stat* status, uid_t self) {
  if (status == nullptr) return true;
  return !IsRootOrSelf(status->st_uid, self) ||
         ((status->st_mode & S_IWGRP) && status->st_gid != 0) || (status->st_mode & S_IWOTH);
}

bool AnotherUserMayReplace(const struct stat* directory, const struct stat& entry, uid_t self) {
  if (directory == nullptr) return true;
  if (!ControlledByAnotherUser(directory, self)) return false;
  const bool sticky_protects = (directory->st_mode & S_ISVTX) &&
                               IsRootOrSelf(directory->st_uid, self) &&
                               IsRootOrSelf(entry.st_uid, self);
  return !sticky_protects;
}

bool LinkMayBeFollowed(const struct stat& directory, const struct stat& link, uid_t self) {
  const bool sticky_world_writable = (directory.st_mode & S_ISVTX) && (directory.st_mode & S_IWOTH);
  return !sticky_world_writable || link.st_uid == self || link.st_uid == directory.st_uid;
}

bool StickyDirectoryRefusesReplacing(const struct stat& directory, const struct stat& file,
                                     uid_t self) {
  return (directory.st_mode & S_ISVTX) && self != 0 && file.st_uid != self &&
         directory.st_uid != self;
}

}  // namespace yulira::platform::posix
