/*
 * Pins down the rules that judge from owner, group and mode whether another user could interfere
 * with a directory, an entry, a link, a leftover file or a device. The status values are made up
 * in memory and the run's user is passed as an argument, so runs as root and as the board's user
 * are both covered whoever starts the tests. Control of the directory is the common ground: the
 * link and device rules ask for it first and then look at who owns the entry. Where a reason is
 * returned, an empty one means the action is allowed.
 */
#include "platform/posix/trust_rules.h"

#include <gtest/gtest.h>

#include "file_status.h"
#include "test_users.h"
#include "user_shown.h"

namespace yulira::platform::posix {
namespace {

constexpr uid_t kRoot = 0;
// Serves as a group id too. That group is not root's, so its write permission counts against a
// directory even when the run's own user owns it.
constexpr uid_t kBoard = 65534;                         // the run's own user when it is not root
const uid_t kOther = yulira::testing::UnheldId(12345);  // anyone else: no account here
constexpr gid_t kRootGroup = 0;
// The same number as the user above, but user and group ids are separate; for the cases it matters
// that this group is not root's.
const gid_t kOtherGroup = kOther;

using testing::FileStatus;
using testing::GroupShown;
using testing::UserShown;

// The permissions may carry the bits above rwx as well: 01000 for sticky, 02000 for set-group-ID.
// The word struct has to stay, since POSIX also declares a function named stat, which hides the
// type.
struct stat Directory(uid_t owner, gid_t group, mode_t permissions) {
  return FileStatus(owner, group, S_IFDIR | permissions);
}

// Control by another user comes from any one of three things: an owner who is neither root nor the
// run's user, write permission for a group other than root's, or write permission for others. Read
// permission does not matter, and the sticky bit is no excuse here, as others can still add names.
TEST(TrustRules, ControlledByAnotherUser) {
  const struct {
    const char* name;
    struct stat status;
    // The user the run acts as. The board's 0755 directory is its own when this is kBoard, but
    // another user's when this is kRoot: a root run accepts no owner but root.
    uid_t self;
    // True even for another user's 0555 directory, because an owner can give back the write
    // permission at will.
    bool controlled;
  } cases[] = {
      {"root's, 0755", Directory(kRoot, kRootGroup, 0755), kRoot, false},
      {"root's, run by the board's user", Directory(kRoot, kRootGroup, 0755), kBoard, false},
      {"the run's own user's", Directory(kBoard, kBoard, 0755), kBoard, false},
      {"another user's", Directory(kOther, kRootGroup, 0755), kRoot, true},
      {"another user's, run by the board's user", Directory(kOther, kRootGroup, 0755), kBoard,
       true},
      {"the board's user's, run as root", Directory(kBoard, kRootGroup, 0755), kRoot, true},
      {"another user's, read-only", Directory(kOther, kRootGroup, 0555), kRoot, true},
      {"writable by root's group", Directory(kRoot, kRootGroup, 0775), kRoot, false},
      {"writable by another group", Directory(kRoot, kOtherGroup, 0775), kRoot, true},
      {"readable by another group", Directory(kRoot, kOtherGroup, 0755), kRoot, false},
      {"the run's own, writable by its group", Directory(kBoard, kBoard, 0775), kBoard, true},
      {"writable by others", Directory(kRoot, kRootGroup, 0757), kRoot, true},
      {"writable by others, sticky", Directory(kRoot, kRootGroup, 01777), kRoot, true},
      {"readable by others", Directory(kRoot, kRootGroup, 0755), kRoot, false},
      {"a regular file, root's", FileStatus(kRoot, kRootGroup, S_IFREG | 0644), kRoot, false},
      {"a regular file, writable by another group", FileStatus(kRoot, kOtherGroup, S_IFREG | 0664),
       kRoot, true},
      {"a regular file, writable by others", FileStatus(kRoot, kRootGroup, S_IFREG | 0646), kRoot,
       true},
      {"a regular file, another user's", FileStatus(kOther, kRootGroup, S_IFREG | 0600), kRoot,
       true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ControlledByAnotherUser(&c.status, c.self), c.controlled) << c.name;
  }
}

// A missing status is taken as the worst case, for a root run as well, so a failed read can never
// make a path look better than one that was read.
TEST(TrustRules, AStatusThatCouldNotBeReadCountsAsControlled) {
  EXPECT_TRUE(ControlledByAnotherUser(nullptr, kRoot));
  EXPECT_TRUE(ControlledByAnotherUser(nullptr, kBoard));
  // Root's own entry, writable by root alone, so that only the missing directory status can make
  // the answers below true.
  const struct stat entry = FileStatus(kRoot, kRootGroup, S_IFREG | 0644);
  EXPECT_TRUE(AnotherUserMayReplace(nullptr, entry, kRoot));
  EXPECT_TRUE(AnotherUserMayReplace(nullptr, entry, kBoard));
}

// Replacing a name takes write permission on the directory that holds it, not on the entry.
// Another user's file in root's 0755 directory therefore cannot be swapped by that user, while
// root's file in a 0777 directory can.
TEST(TrustRules, AnotherUserMayReplace) {
  const struct {
    const char* name;
    struct stat directory;
    // Counts only where the directory is sticky. In root's 01777 directory root's entry stays put,
    // but one owned by kOther may be moved by that user; in root's 0755 directory the same owner
    // changes nothing.
    uid_t entry_owner;
    uid_t self;
    bool replaceable;
  } cases[] = {
      {"root's directory", Directory(kRoot, kRootGroup, 0755), kRoot, kRoot, false},
      {"root's directory, another user's entry", Directory(kRoot, kRootGroup, 0755), kOther, kRoot,
       false},
      {"root's group may write", Directory(kRoot, kRootGroup, 0775), kRoot, kRoot, false},
      {"another group may write", Directory(kRoot, kOtherGroup, 0775), kRoot, kRoot, true},
      {"others may write", Directory(kRoot, kRootGroup, 0777), kRoot, kRoot, true},
      {"another user's directory", Directory(kOther, kRootGroup, 0755), kRoot, kRoot, true},
      {"the run's own directory", Directory(kBoard, kBoard, 0755), kRoot, kBoard, false},
      // Sticky: only the entry's owner, the directory's owner and root may move an entry.
      {"root's sticky, root's entry", Directory(kRoot, kRootGroup, 01777), kRoot, kRoot, false},
      {"root's sticky, the run's own entry", Directory(kRoot, kRootGroup, 01777), kBoard, kBoard,
       false},
      {"root's sticky, another user's entry", Directory(kRoot, kRootGroup, 01777), kOther, kRoot,
       true},
      {"root's sticky, the board's entry, run as root", Directory(kRoot, kRootGroup, 01777), kBoard,
       kRoot, true},
      {"root's sticky, writable by another group", Directory(kRoot, kOtherGroup, 01775), kRoot,
       kRoot, false},
      {"the run's own sticky, root's entry", Directory(kBoard, kBoard, 01777), kRoot, kBoard,
       false},
      {"another user's sticky, root's entry", Directory(kOther, kRootGroup, 01777), kRoot, kRoot,
       true},
      {"another user's sticky, read-only", Directory(kOther, kRootGroup, 01755), kRoot, kRoot,
       true},
      {"not sticky, others may write, root's entry", Directory(kRoot, kRootGroup, 0777), kRoot,
       kRoot, true},
  };
  for (const auto& c : cases) {
    // Group and mode are the same for every case, since the entry's owner is the one thing about
    // it that the table varies.
    const struct stat entry = FileStatus(c.entry_owner, kRootGroup, S_IFREG | 0644);
    EXPECT_EQ(AnotherUserMayReplace(&c.directory, entry, c.self), c.replaceable) << c.name;
  }
}

// Two rules apply together. Where another user controls the directory, only links of root or of
// the run's user are followed; a root run goes further and wants root's links even in root's own
// 0755 directory. In a sticky directory anyone may write, the link's owner must also be the run's
// user or the directory's owner.
TEST(TrustRules, WhichLinksAreFollowed) {
  // Empty `why`: followed; otherwise a word the reason must hold.
  const struct {
    const char* name;
    struct stat directory;
    // Neither rule covers the other. In another user's /tmp, that user's link meets the sticky
    // rule, as it matches the directory's owner, but fails for control; root's link there passes
    // for control but fails the sticky rule, matching neither the run's user nor the directory's
    // owner.
    uid_t link_owner;
    uid_t self;
    // Part of the reason, not all of it. The case with two uids spells out both, so that the
    // link's owner and the directory's owner cannot be left out or stand in for each other
    // unnoticed by the test.
    std::string why;
  } cases[] = {
      {"root's 0755, another user's link", Directory(kRoot, kRootGroup, 0755), kOther, kBoard, ""},
      {"root's 0755, another user's link, run as root", Directory(kRoot, kRootGroup, 0755), kOther,
       kRoot, "a root run trusts only root's links"},
      {"root's 0755, the board's link, run as root", Directory(kRoot, kRootGroup, 0755), kBoard,
       kRoot, "a root run trusts only root's links"},
      {"the run's own 0755, another user's link", Directory(kBoard, kBoard, 0755), kOther, kBoard,
       ""},
      {"root's group may write, another user's link", Directory(kRoot, kRootGroup, 0775), kOther,
       kBoard, ""},
      // A directory another user may add names to: a group, anyone, its owner; sticky or not.
      {"the run's own 0775 of another group, a member's link", Directory(kBoard, kOtherGroup, 0775),
       kOther, kBoard, "may be written by group"},
      {"the run's own 0775 of another group, the run's own link",
       Directory(kBoard, kOtherGroup, 0775), kBoard, kBoard, ""},
      {"the run's own 0775 of another group, root's link", Directory(kBoard, kOtherGroup, 0775),
       kRoot, kBoard, ""},
      {"the run's own 0777, another user's link", Directory(kBoard, kRootGroup, 0777), kOther,
       kBoard, "may be written by anyone"},
      {"the run's own 0777, the run's own link", Directory(kBoard, kRootGroup, 0777), kBoard,
       kBoard, ""},
      {"root's 0777, another user's link", Directory(kRoot, kRootGroup, 0777), kOther, kBoard,
       "may be written by anyone"},
      {"another user's 0755, that user's link", Directory(kOther, kRootGroup, 0755), kOther, kBoard,
       "owned by uid " + std::to_string(kOther) +
           " in a directory another user controls (owned by uid " + std::to_string(kOther) + ")"},
      {"another user's 0755, root's link", Directory(kOther, kRootGroup, 0755), kRoot, kBoard, ""},
      {"sticky, writable by a group only, a member's link", Directory(kRoot, kOtherGroup, 01775),
       kOther, kBoard, "may be written by group"},
      // The kernel's rule for sticky world-writable directories, on top.
      {"root's /tmp, the run's own link", Directory(kRoot, kRootGroup, 01777), kBoard, kBoard, ""},
      {"root's /tmp, root's link", Directory(kRoot, kRootGroup, 01777), kRoot, kBoard, ""},
      {"root's /tmp, another user's link", Directory(kRoot, kRootGroup, 01777), kOther, kBoard,
       "sticky directory anyone may write"},
      {"root's /tmp, another user's link, run as root", Directory(kRoot, kRootGroup, 01777), kOther,
       kRoot, "sticky directory anyone may write"},
      {"another user's /tmp, that user's link", Directory(kOther, kRootGroup, 01777), kOther,
       kBoard, "another user controls"},
      {"another user's /tmp, root's link", Directory(kOther, kRootGroup, 01777), kRoot, kBoard,
       "sticky directory anyone may write"},
      {"another user's /tmp, the run's own link", Directory(kOther, kRootGroup, 01777), kBoard,
       kBoard, ""},
  };
  for (const auto& c : cases) {
    // Linux shows links with mode 0777 and does not use those bits for access, so the owner is
    // what tells one link from another.
    const struct stat link = FileStatus(c.link_owner, kRootGroup, S_IFLNK | 0777);
    // By number, whether or not this machine has a name for it.
    const std::string why =
        yulira::testing::ByNumbers(WhyLinkIsNotFollowed(&c.directory, link, c.self));
    // The empty case needs its own branch: searching for an empty string succeeds at position 0,
    // so any refusal would pass as a match.
    if (c.why.empty()) {
      EXPECT_EQ(why, "") << c.name;
    } else {
      EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
      // Whatever the ground for refusing, the reason must also name the link's owner, by number.
      EXPECT_NE(why.find("owned by uid " + std::to_string(c.link_owner)), std::string::npos)
          << c.name << ": " << why;
    }
  }
  // A directory whose status could not be read is no place to follow a link from.
  const struct stat link = FileStatus(kBoard, kRootGroup, S_IFLNK | 0777);
  // The link is the run's own, which the cases above follow even in another user's /tmp, so a
  // refusal here can come only from the missing status.
  EXPECT_NE(WhyLinkIsNotFollowed(nullptr, link, kBoard), "");
}

// The two answers are independent: another user's 0600 file is not the run's leftover, yet a lock
// on it would still show a run.
TEST(TrustRules, WhatAStoppedRunLeftAndWhetherItsLockShowsARunningRun) {
  // A leftover of the run's user, or of the user its successors go to; its write lock proves a
  // running run's hold only where no one but its owner may write it.
  const struct {
    const char* name;
    struct stat file;
    uid_t self;
    // Differs from the run's user only in a root run. With self root and this set to kBoard, a
    // file of kBoard's counts as left by an earlier run, while one of kOther's does not.
    uid_t successor_owner;
    // Needs a regular file as well as the right owner: the run's own FIFO and link are both turned
    // down.
    bool the_runs;
    // A POSIX write lock needs a descriptor open for writing, so 0644 is good enough, as others
    // can only read. With 0664 for another group, or 0646, a stranger could hold the lock, and it
    // proves nothing.
    bool lock_shows_a_run;
  } cases[] = {
      {"the run's own, 0600", FileStatus(kBoard, kBoard, S_IFREG | 0600), kBoard, kBoard, true,
       true},
      {"the run's own, 0644", FileStatus(kBoard, kBoard, S_IFREG | 0644), kBoard, kBoard, true,
       true},
      {"the run's own, its group may write it", FileStatus(kBoard, kOtherGroup, S_IFREG | 0664),
       kBoard, kBoard, true, false},
      {"the run's own, anyone may write it", FileStatus(kBoard, kBoard, S_IFREG | 0646), kBoard,
       kBoard, true, false},
      {"a root run's, given to the board's user", FileStatus(kBoard, kBoard, S_IFREG | 0644), kRoot,
       kBoard, true, true},
      {"another user's", FileStatus(kOther, kOtherGroup, S_IFREG | 0600), kBoard, kBoard, false,
       true},
      {"another user's, in a root run", FileStatus(kOther, kOtherGroup, S_IFREG | 0600), kRoot,
       kBoard, false, true},
      {"the run's own, a FIFO", FileStatus(kBoard, kBoard, S_IFIFO | 0600), kBoard, kBoard, false,
       true},
      {"the run's own, a link", FileStatus(kBoard, kBoard, S_IFLNK | 0777), kBoard, kBoard, false,
       false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MayBeTheRunsLeftover(c.file, c.self, c.successor_owner), c.the_runs) << c.name;
    EXPECT_EQ(WriteLockShowsARun(c.file), c.lock_shows_a_run) << c.name;
  }
}

// The file's type comes first: another user's regular file is written even where members of a
// group may add names. For a FIFO or device the directory decides next, and the owner matters only
// if another user controls it.
TEST(TrustRules, WhichFifosAndDevicesAreWritten) {
  // As links are followed: where a user but root and the run's own controls the directory, only
  // the run's user's and root's. Empty `why`: written.
  const struct stat boards = Directory(kBoard, kBoard, 0755);
  // Controlled by another user for both kinds of run, but on different grounds: for the board's
  // user because of the group's write permission, for root because of the owner. In the root run
  // both hold, and the expected reason gives the owner.
  const struct stat group_layout = Directory(kBoard, kOtherGroup, 02775);  // a member may add
  // Nobody but root can add names here, so even kOther's FIFO is written by a root run. Links are
  // held to a stricter rule, under which root would refuse kOther's link in this directory.
  const struct stat roots = Directory(kRoot, kRootGroup, 0755);
  // The sticky bit keeps others from moving existing entries but not from adding their own, so a
  // device found here may be anyone's.
  const struct stat shared = Directory(kRoot, kRootGroup, 01777);
  // Starts by closing the parenthesis that the expected texts open before the ground for control.
  const std::string only_own =
      "), where only FIFOs and devices of the run's user or of root are written";
  const struct {
    const char* name;
    // A reference to one of the four directories above, which must therefore be declared before
    // the table and outlive it.
    const struct stat& directory;
    // Character and block devices are told apart by the mode but share the one word "device" in
    // the reason.
    struct stat file;
    uid_t self;
    // Compared as a whole, unlike the links' reasons. The users and groups are put in by helpers
    // because an id such as 65534 may have a name on one machine and none on the next, so no fixed
    // text would fit everywhere.
    std::string why;
  } cases[] = {
      {"a regular file of another user's, in the group layout", group_layout,
       FileStatus(kOther, kOtherGroup, S_IFREG | 0666), kBoard, ""},
      {"the board's FIFO in its own directory", boards, FileStatus(kBoard, kBoard, S_IFIFO | 0644),
       kBoard, ""},
      {"another user's FIFO in the board's own directory", boards,
       FileStatus(kOther, kOtherGroup, S_IFIFO | 0644), kBoard, ""},
      {"a member's FIFO in the group layout", group_layout,
       FileStatus(kOther, kOtherGroup, S_IFIFO | 0666), kBoard,
       "a FIFO owned by " + UserShown(kOther) +
           " in a directory another user controls (may be written by group " +
           GroupShown(kOtherGroup) + only_own},
      {"a member's FIFO in the group layout, run as root", group_layout,
       FileStatus(kOther, kOtherGroup, S_IFIFO | 0666), kRoot,
       "a FIFO owned by " + UserShown(kOther) + " in a directory another user controls (owned by " +
           UserShown(kBoard) + only_own},
      {"the board's FIFO in the group layout", group_layout,
       FileStatus(kBoard, kBoard, S_IFIFO | 0644), kBoard, ""},
      {"root's FIFO in the group layout", group_layout,
       FileStatus(kRoot, kRootGroup, S_IFIFO | 0644), kBoard, ""},
      {"the board's FIFO in its own directory, run as root", boards,
       FileStatus(kBoard, kBoard, S_IFIFO | 0644), kRoot,
       "a FIFO owned by " + UserShown(kBoard) + " in a directory another user controls (owned by " +
           UserShown(kBoard) + only_own},
      {"another user's FIFO in root's directory, run as root", roots,
       FileStatus(kOther, kOtherGroup, S_IFIFO | 0644), kRoot, ""},
      {"another user's device in /tmp", shared, FileStatus(kOther, kOtherGroup, S_IFCHR | 0666),
       kBoard,
       "a device owned by " + UserShown(kOther) +
           " in a directory another user controls (may be written by anyone" + only_own},
      {"another user's block device in /tmp", shared,
       FileStatus(kOther, kOtherGroup, S_IFBLK | 0666), kBoard,
       "a device owned by " + UserShown(kOther) +
           " in a directory another user controls (may be written by anyone" + only_own},
      {"the run's own device in /tmp", shared, FileStatus(kBoard, kBoard, S_IFCHR | 0666), kBoard,
       ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WhyDeviceIsNotWritten(&c.directory, c.file, c.self), c.why) << c.name;
  }
  // A directory whose status could not be read is one another user may control.
  EXPECT_EQ(WhyDeviceIsNotWritten(nullptr, FileStatus(kOther, kOtherGroup, S_IFIFO | 0644), kBoard),
            "a FIFO owned by " + UserShown(kOther) +
                " in a directory another user controls (its owner and mode could not be read" +
                only_own);
}

// Root has a name on every system; a uid no account has is shown by its number alone.
TEST(TrustRules, AUserIsNamedBesideItsNumberWhereTheSystemKnowsIt) {
  EXPECT_EQ(UserText(0), "uid 0 (root)");
  // The number asked for lies above 2147483647, the largest signed 32-bit value, so an id printed
  // as signed would come out negative.
  const unsigned unheld = yulira::testing::UnheldId(4000000000u);
  // The whole text is compared, so nothing may follow the number, not even empty parentheses.
  EXPECT_EQ(UserText(unheld), "uid " + std::to_string(unheld));
}

}  // namespace
}  // namespace yulira::platform::posix
