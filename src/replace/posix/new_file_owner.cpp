/*
 * Works out, from stat results the caller already has, whose a new file becomes and whom a root
 * run acts as to make it.
 */
#include "replace/posix/new_file_owner.h"

#include "platform/posix/trust_rules.h"

namespace yulira::replace::posix {

std::optional<Owner> NewFileOwner(const struct stat& directory, uid_t self) {
  if (self != 0 || directory.st_uid == 0) return std::nullopt;
  return Owner{directory.st_uid, directory.st_gid};
}

uid_t SuccessorOwner(const struct stat* old_file, const struct stat& directory, uid_t self) {
  if (old_file != nullptr) return self == 0 ? old_file->st_uid : self;
  // With no old file, root (0) in a directory of user 1000 yields 1000, while user 1001 there
  // yields 1001.
  const std::optional<Owner> owner = NewFileOwner(directory, self);
  return owner ? owner->user : self;
}

std::vector<Owner> MakersOfNewFile(const struct stat& directory, const struct stat* old_file,
                                   uid_t self) {
  if (self != 0 || !platform::posix::ControlledByAnotherUser(&directory, 0)) return {};
  const Owner directorys = {directory.st_uid, directory.st_gid};
  if (old_file == nullptr) return {directorys};
  const Owner olds = {old_file->st_uid, old_file->st_gid};
  // One entry when both ids match, so CreateSuccessor does not retry the same identity after
  // EACCES; 1000:100 against 1000:1000 stays two.
  if (olds.user == directorys.user && olds.group == directorys.group) return {olds};
  return {olds, directorys};
}

}  // namespace yulira::replace::posix
