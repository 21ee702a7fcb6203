/*
 * Judges lock files and places from status facts and ids alone; nothing here opens, locks or
 * changes a file. The functions that say why something is refused return an empty string when it
 * passes, and otherwise words that the caller puts after the path. LockFileMode both sets the mode
 * a new lock file gets and bounds what WhyNotALockFile accepts, so a change to it also changes
 * which existing files are refused.
 */
#include "replace/posix/turn_rules.h"

#include <string>

#include "platform/posix/trust_rules.h"

namespace yulira::replace::posix {
namespace {

std::string KindOf(const struct stat& file) {
  if (S_ISLNK(file.st_mode)) return "is a symbolic link";
  if (S_ISDIR(file.st_mode)) return "is a directory";
  if (S_ISFIFO(file.st_mode)) return "is a FIFO";
  return "is not a regular file";
}

}  // namespace

std::string ModeText(mode_t mode) {
  std::string text = "0000";
  // Fills from the right, three bits a digit: 02660 gives "2660". Bits above the fourth digit are
  // dropped.
  for (int digit = 3; digit >= 0; --digit, mode >>= 3)
    text[digit] = static_cast<char>('0' + (mode & 7));
  return text;
}

mode_t LockFileMode(const struct stat& directory) {
  mode_t mode = 0600;
  if (directory.st_mode & S_IWGRP) mode |= 0060;
  if (directory.st_mode & S_IWOTH) mode |= 0006;
  return mode;
}

std::string WhyNotALockFile(const struct stat& file, const struct stat& directory) {
  if (!S_ISREG(file.st_mode)) return KindOf(file) + ", not a run's lock file";
  if (file.st_nlink != 1) return "has " + std::to_string(file.st_nlink) + " links";
  // Only extra bits count: a 0755 directory allows 0600, so a 0644 file leaves 0044 and is
  // refused, while 0600 in a 0775 directory passes.
  const mode_t wider = file.st_mode & 0777 & ~LockFileMode(directory);
  // The same bits under another group would let in that group's members instead of the
  // directory's.
  const bool group_wider = (file.st_mode & 0060) != 0 && file.st_gid != directory.st_gid;
  if (wider != 0 || group_wider) {
    return "has mode " + ModeText(file.st_mode & 07777) +
           ", so users who may not add files to the directory may open it";
  }
  const bool owners = file.st_uid == directory.st_uid || file.st_uid == 0 ||
                      ((directory.st_mode & S_IWGRP) && file.st_gid == directory.st_gid) ||
                      (directory.st_mode & S_IWOTH);
  if (!owners) {
    return "is owned by " + platform::posix::UserText(file.st_uid) +
           ", who may not add files to the directory";
  }
  return {};
}

std::string WhyNotAPlaceOfOwn(const struct stat& place, uid_t user) {
  if (!S_ISDIR(place.st_mode)) return "is not a directory";
  if (place.st_uid != user) return "is owned by " + platform::posix::UserText(place.st_uid);
  const std::string controlled = platform::posix::WhyControlledByAnotherUser(&place, user);
  if (!controlled.empty()) return controlled;
  // Both write and search are needed to make a name: 0500 leaves only 0100 and is refused.
  if ((place.st_mode & 0300) != 0300) return "may not be written by its owner";
  return {};
}

std::string WhyNotALockFileOfOwn(const struct stat& file, uid_t user) {
  if (!S_ISREG(file.st_mode)) return KindOf(file) + ", not a run's lock file";
  if (file.st_uid != user) return "is owned by " + platform::posix::UserText(file.st_uid);
  if (file.st_nlink != 1) return "has " + std::to_string(file.st_nlink) + " links";
  if ((file.st_mode & 077) != 0) return "may be opened by other users";
  return {};
}

// Device and inode make the name, so different paths to one directory give the same lock file.
std::string LockNameInOwnPlace(const struct stat& display_directory) {
  return ".yulira-" + std::to_string(display_directory.st_dev) + "-" +
         std::to_string(display_directory.st_ino) + ".lock";
}

// The first class that fits decides alone, as in the kernel's own mode check: the owner of a 0575
// directory gets false though its group gets true.
bool MayAddFiles(const struct stat& directory, uid_t user, bool in_directorys_group) {
  if (user == 0) return true;
  if (user == directory.st_uid)
    return (directory.st_mode & S_IWUSR) && (directory.st_mode & S_IXUSR);
  if (in_directorys_group) return (directory.st_mode & S_IWGRP) && (directory.st_mode & S_IXGRP);
  return (directory.st_mode & S_IWOTH) && (directory.st_mode & S_IXOTH);
}

}  // namespace yulira::replace::posix
