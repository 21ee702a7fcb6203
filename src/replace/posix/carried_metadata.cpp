#include "replace/posix/carried_metadata.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/error_map.h"
#include "replace/posix/new_file_owner.h"

namespace yulira::replace::posix {

using namespace platform;
namespace {

// The extended attributes that decide who may read the file (its access list) and the user's
// own, carried over from the old file; any that cannot be carried are left behind.
void CopyAttributes(int from, int to) {
  // Each list and value is asked for its size first; most files have none at all.
  const ssize_t names_size = flistxattr(from, nullptr, 0);
  if (names_size <= 0) return;
  std::string names(static_cast<size_t>(names_size), '\0');
  const ssize_t length = flistxattr(from, names.data(), names.size());
  for (size_t at = 0; length > 0 && at < static_cast<size_t>(length);) {
    const std::string name(names.c_str() + at);
    at += name.size() + 1;
    if (name != "system.posix_acl_access" && !name.starts_with("user.")) continue;
    const ssize_t value_size = fgetxattr(from, name.c_str(), nullptr, 0);
    if (value_size < 0) continue;
    std::string value(static_cast<size_t>(value_size), '\0');
    const ssize_t size = fgetxattr(from, name.c_str(), value.data(), value.size());
    if (size >= 0) fsetxattr(to, name.c_str(), value.data(), static_cast<size_t>(size), 0);
  }
}

mode_t ModeOfANewFile() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

void CarryOver(int old_file, const struct stat* old_status, const struct stat& directory,
               int successor, Concern concern, const std::string& path) {
  if (old_status != nullptr) {
    if (fchown(successor, old_status->st_uid, old_status->st_gid) != 0) {
      [[maybe_unused]] const int ignored =
          fchown(successor, static_cast<uid_t>(-1), old_status->st_gid);
    }
    CopyAttributes(old_file, successor);
  } else if (const std::optional<Owner> owner = NewFileOwner(directory, geteuid())) {
    // Where root may not give files away (FAT, a share that squashes root), it stays as made.
    [[maybe_unused]] const int ignored = fchown(successor, owner->user, owner->group);
  }
  const mode_t mode = old_status != nullptr ? (old_status->st_mode & 07777) : ModeOfANewFile();
  if (fchmod(successor, mode) != 0) {
    RaiseHostError(FileAction::AddEntry, concern, path, "setting the new file's mode");
  }
}

}  // namespace yulira::replace::posix
