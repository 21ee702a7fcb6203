/*
 * Tests, on made-up file statuses instead of real files, the rules on who may hold a lock in a
 * display directory. LockFileMode derives a lock file's mode from its directory, and
 * WhyNotALockFile judges a file already at that name against the same directory.
 * WhyNotAPlaceOfOwn, WhyNotALockFileOfOwn and LockNameInOwnPlace cover the other arrangement,
 * where the lock is kept in a directory belonging to one user. The functions that say why answer
 * with the reason as text, empty when nothing is wrong, so the cases pin the exact wording too.
 * MayAddFiles is tested last, on the directory permissions that the lock rules speak of.
 */
#include "replace/posix/turn_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "file_status.h"
#include "user_shown.h"

namespace yulira::replace::posix {
namespace {

constexpr uid_t kRoot = 0;
constexpr uid_t kBoard = 65534;  // the board's user
constexpr gid_t kBoardGroup = 65533;
constexpr uid_t kOther = 12345;  // anyone else, a member of the board's group where it matters
constexpr gid_t kOtherGroup = 12345;

using testing::FileStatus;
using testing::GroupShown;
using testing::UserShown;

// Takes the set-group-ID and sticky bits along with the permissions, as in 02775 or 01777; the
// directory type is added here, so callers leave it out.
struct stat Directory(uid_t owner, gid_t group, mode_t permissions) {
  return FileStatus(owner, group, S_IFDIR | permissions);
}

// Unlike Directory, expects the file type inside the mode, so that a case can pose as a link, a
// FIFO or a device. One link is the ordinary state; a case about hard links passes 2.
struct stat File(uid_t owner, gid_t group, mode_t mode, nlink_t links = 1) {
  struct stat status = FileStatus(owner, group, mode);
  status.st_nlink = links;
  return status;
}

// Follows directly on "has mode 0604" and the like, hence the leading comma.
const std::string kWider = ", so users who may not add files to the directory may open it";

// A class of users gets read and write on the lock when it has both write and search on the
// directory: 0775 gives 0660, 0757 gives 0606, and 0711 stays at 0600 because search alone adds
// nothing. Read permission does not matter, so 0733 gives 0666. The owner keeps 0600 even under
// 0555, and the sticky and set-group-ID bits are not carried over.
TEST(TurnRules, TheLockFileMayBeOpenedByThoseWhoMayAddFilesToItsDirectory) {
  const struct {
    mode_t directory;
    mode_t lock;
  } cases[] = {
      {0755, 0600}, {0700, 0600}, {0711, 0600}, {0555, 0600},  {0775, 0660}, {02775, 0660},
      {0770, 0660}, {0757, 0606}, {0777, 0666}, {01777, 0666}, {0733, 0666},  // a drop directory:
                                                                              // its group and
                                                                              // others may add
                                                                              // files
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ModeText(LockFileMode(Directory(kBoard, kBoardGroup, c.directory))), ModeText(c.lock))
        << ModeText(c.directory);
  }
}

// A file left by an earlier run is accepted if it is a regular file with one link, is no more open
// than the directory, and has an owner who could have put it there. Each group of refused cases
// breaks one of these conditions, and the expected text names that one.
TEST(TurnRules, WhatAtTheLockFilesNameIsARunsLockFile) {
  const struct stat boards = Directory(kBoard, kBoardGroup, 0755);
  const struct stat group_layout = Directory(kBoard, kBoardGroup, 02775);  // the README's
  const struct stat roots_for_group = Directory(kRoot, kBoardGroup, 02775);
  const struct stat sticky = Directory(kRoot, kRoot, 01777);
  const struct {
    const char* name;
    struct stat file;
    // Refers to one of the four statuses declared above, which therefore have to stay alive as
    // long as the table.
    const struct stat& directory;
    std::string why;  // empty: a run's lock file
  } cases[] = {
      {"the board's, 0600", File(kBoard, kBoardGroup, S_IFREG | 0600), boards, ""},
      {"the board's, narrower", File(kBoard, kBoardGroup, S_IFREG | 0400), boards, ""},
      {"root's, 0600", File(kRoot, kRoot, S_IFREG | 0600), boards, ""},
      // Its kind and its links.
      {"a directory", File(kBoard, kBoardGroup, S_IFDIR | 0700), boards,
       "is a directory, not a run's lock file"},
      {"a link", File(kBoard, kBoardGroup, S_IFLNK | 0777), boards,
       "is a symbolic link, not a run's lock file"},
      {"a FIFO", File(kBoard, kBoardGroup, S_IFIFO | 0600), boards,
       "is a FIFO, not a run's lock file"},
      {"a socket", File(kBoard, kBoardGroup, S_IFSOCK | 0600), boards,
       "is not a regular file, not a run's lock file"},
      {"a device", File(kBoard, kBoardGroup, S_IFCHR | 0600), boards,
       "is not a regular file, not a run's lock file"},
      {"a second link", File(kBoard, kBoardGroup, S_IFREG | 0600, 2), boards, "has 2 links"},
      // Its mode, no wider than those who may add files there.
      {"readable by others", File(kBoard, kBoardGroup, S_IFREG | 0604), boards,
       "has mode 0604" + kWider},
      {"its group's, the directory's group may not write",
       File(kBoard, kBoardGroup, S_IFREG | 0660), boards, "has mode 0660" + kWider},
      {"the group's, in the group layout", File(kBoard, kBoardGroup, S_IFREG | 0660), group_layout,
       ""},
      {"the group's, a member's own", File(kOther, kBoardGroup, S_IFREG | 0660), group_layout, ""},
      {"a group's that is not the directory's", File(kBoard, kOtherGroup, S_IFREG | 0660),
       group_layout, "has mode 0660" + kWider},
      {"a group's that is not the directory's, only read",
       File(kBoard, kOtherGroup, S_IFREG | 0640), group_layout, "has mode 0640" + kWider},
      {"a member's, anyone may open it", File(kOther, kBoardGroup, S_IFREG | 0666), group_layout,
       "has mode 0666" + kWider},
      {"set-group-ID, shown whole", File(kBoard, kBoardGroup, S_IFREG | 02666), group_layout,
       "has mode 2666" + kWider},
      {"root's directory for the group, root's", File(kRoot, kBoardGroup, S_IFREG | 0660),
       roots_for_group, ""},
      {"root's directory for the group, the board's", File(kBoard, kBoardGroup, S_IFREG | 0660),
       roots_for_group, ""},
      {"anyone's, where anyone may add files", File(kOther, kRoot, S_IFREG | 0666), sticky, ""},
      // Its owner, one who may add files there.
      {"another user's", File(kOther, kOtherGroup, S_IFREG | 0600), boards,
       "is owned by " + UserShown(kOther) + ", who may not add files to the directory"},
      {"another user's, the directory's group its own", File(kOther, kOtherGroup, S_IFREG | 0600),
       group_layout,
       "is owned by " + UserShown(kOther) + ", who may not add files to the directory"},
  };
  // The same 0660 is judged by directory and group. Under 0755 it is too wide, because the group
  // may not add files; under 02775 it passes if the file's group is the directory's, and fails
  // with group 12345 even when that group may only read. Ownership by another user follows the
  // same line: user 12345 passes in the group layout with the directory's group on the file, but
  // is refused with a group of its own, since nothing then shows membership.
  for (const auto& c : cases) {
    EXPECT_EQ(WhyNotALockFile(c.file, c.directory), c.why) << c.name;
  }
}

// Root is tolerated as the group that may write, since it could make names there anyway, but a
// directory owned by root is not the user's own. The sticky bit does not excuse write permission
// for anyone.
TEST(TurnRules, APlaceOfTheUsersOwnIsOneOnlyItOrRootCouldHaveMadeNamesIn) {
  const struct {
    const char* name;
    struct stat place;
    std::string why;  // empty: the user's own
  } cases[] = {
      {"its own, 0700", Directory(kBoard, kBoardGroup, 0700), ""},
      {"its own, readable by all", Directory(kBoard, kBoardGroup, 0755), ""},
      {"its own, root's group may write", Directory(kBoard, kRoot, 0770), ""},
      {"a file", FileStatus(kBoard, kBoardGroup, S_IFREG | 0700), "is not a directory"},
      {"root's", Directory(kRoot, kRoot, 0755), "is owned by " + UserShown(kRoot)},
      {"another user's", Directory(kOther, kOtherGroup, 0700), "is owned by " + UserShown(kOther)},
      {"its own, another group may write", Directory(kBoard, kOtherGroup, 0770),
       "may be written by group " + GroupShown(kOtherGroup)},
      {"its own, anyone may write", Directory(kBoard, kBoardGroup, 0757),
       "may be written by anyone"},
      {"its own, sticky, anyone may write", Directory(kBoard, kRoot, 01777),
       "may be written by anyone"},
      {"its own, read-only", Directory(kBoard, kBoardGroup, 0500),
       "may not be written by its owner"},
      {"its own, not searchable", Directory(kBoard, kBoardGroup, 0600),
       "may not be written by its owner"},
  };
  // The owner needs write and search together: 0500 lacks the first and 0600 the second, and both
  // give the same reason.
  for (const auto& c : cases) {
    EXPECT_EQ(WhyNotAPlaceOfOwn(c.place, kBoard), c.why) << c.name;
  }
}

// Stricter than the rule for a shared directory: root's file is refused here although
// WhyNotALockFile accepts it, and a single permission bit for group or others is enough to refuse,
// as 0640 and 0602 show. No directory is passed, because the user is the only one meant to open
// the file.
TEST(TurnRules, ALockFileInAPlaceOfOwnIsTheUsersAloneAndOfOneLink) {
  const struct {
    const char* name;
    struct stat file;
    std::string why;
  } cases[] = {
      {"its own, 0600", File(kBoard, kBoardGroup, S_IFREG | 0600), ""},
      {"its own, 0400", File(kBoard, kBoardGroup, S_IFREG | 0400), ""},
      {"a directory", File(kBoard, kBoardGroup, S_IFDIR | 0700),
       "is a directory, not a run's lock file"},
      {"a link", File(kBoard, kBoardGroup, S_IFLNK | 0777),
       "is a symbolic link, not a run's lock file"},
      {"root's", File(kRoot, kRoot, S_IFREG | 0600), "is owned by " + UserShown(kRoot)},
      {"another user's", File(kOther, kOtherGroup, S_IFREG | 0600),
       "is owned by " + UserShown(kOther)},
      {"a second link", File(kBoard, kBoardGroup, S_IFREG | 0600, 2), "has 2 links"},
      {"its group may read it", File(kBoard, kBoardGroup, S_IFREG | 0640),
       "may be opened by other users"},
      {"anyone may write it", File(kBoard, kBoardGroup, S_IFREG | 0602),
       "may be opened by other users"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WhyNotALockFileOfOwn(c.file, kBoard), c.why) << c.name;
  }
}

// Locks for several display directories can lie side by side in one place of the user's own, so
// the name has to tell the directories apart. It is built from the device and inode numbers, here
// 2049 and 131.
TEST(TurnRules, EachDisplayDirectoryHasALockNameOfItsOwnInAPlaceOfOwn) {
  struct stat first = Directory(kBoard, kBoardGroup, 0755);
  first.st_dev = 2049;
  first.st_ino = 131;
  struct stat same_inode_elsewhere = first;
  // An inode number is unique only within its device, so a name made from the inode alone would
  // let two directories share a lock.
  same_inode_elsewhere.st_dev = 2050;
  struct stat next_inode = first;
  next_inode.st_ino = 132;
  EXPECT_EQ(LockNameInOwnPlace(first), ".yulira-2049-131.lock");
  EXPECT_NE(LockNameInOwnPlace(same_inode_elsewhere), LockNameInOwnPlace(first));
  EXPECT_NE(LockNameInOwnPlace(next_inode), LockNameInOwnPlace(first));
}

// Adding a name takes write and search in the class that counts, which is why 0655 refuses the
// owner and 0765 a member. Root passes even with mode 0000.
TEST(TurnRules, WhoMayAddFilesByTheDirectorysMode) {
  // As the kernel decides: the first class the user is in (owner, group, others) alone counts.
  const struct {
    const char* name;
    mode_t mode;
    uid_t user;
    // Membership of the directory's group is handed in by the caller; the mode and the user ID
    // alone cannot tell it.
    bool member;
    bool adds;
  } cases[] = {
      {"root, read-only", 0555, kRoot, false, true},
      {"root, nothing at all", 0000, kRoot, false, true},
      {"the owner", 0755, kBoard, false, true},
      {"the owner, read-only", 0555, kBoard, false, false},
      {"the owner, not searchable", 0655, kBoard, false, false},
      {"the owner, where only others may write", 0577, kBoard, false, false},
      {"a member, the group may write", 02775, kOther, true, true},
      {"a member, the group may only read", 0755, kOther, true, false},
      {"a member, the group may not search", 0765, kOther, true, false},
      {"a member, where only others may write", 0757, kOther, true, false},
      {"a member, anyone may write", 0777, kOther, true, true},
      {"not a member, the group may write", 0775, kOther, false, false},
      {"not a member, anyone may write", 0777, kOther, false, true},
      {"not a member, sticky", 01777, kOther, false, true},
      {"not a member, a drop directory", 0733, kOther, false, true},
      {"not a member, pass through only", 0711, kOther, false, false},
  };
  // The directory belongs to the board throughout, so kBoard is judged as owner and kOther by the
  // member flag. Under 0757 a member is refused by the group's r-x, although a stranger would be
  // let in.
  for (const auto& c : cases) {
    EXPECT_EQ(MayAddFiles(Directory(kBoard, kBoardGroup, c.mode), c.user, c.member), c.adds)
        << c.name;
  }
}

}  // namespace
}  // namespace yulira::replace::posix
