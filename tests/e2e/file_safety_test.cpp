// The display files of a live board: callers read them at any moment, so a run replaces each
// file whole or leaves it as it was, and never writes a file it was not meant to.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "display_fixture.h"
#include "run_program.h"
#include "scratch_mount.h"
#include "temp_dir.h"

namespace yulira::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTreeDay = "2026-12-08 12:00:00";      // count 17: the tree
constexpr const char* kGreetingDay = "2026-12-21 12:00:00";  // count 4: the greeting

using FileSafety = DisplayDirTest;

// What a reader may find in a file while runs on alternating days rewrite it: one of the two
// whole pictures, nothing else.
void PollUntil(const fs::path& path, const std::set<std::string>& whole,
               const std::atomic<bool>& done, int& reads, int& bad_reads) {
  while (!done) {
    std::string seen;
    try {
      seen = ReadFileBytes(path);
    } catch (const std::exception&) {
      seen = "(missing)";
    }
    ++reads;
    if (!whole.contains(seen)) ++bad_reads;
  }
}

TEST_F(FileSafety, ReadersNeverSeeAnEmptyOrPartialFile) {
  Configure("Test Board BBS", "", "xmas.ans", "xmas.asc");
  ASSERT_EQ(Run(kTreeDay).exit_status, 0);
  std::atomic<bool> done = false;
  int ansi_reads = 0, ansi_bad = 0, plain_reads = 0, plain_bad = 0;
  std::thread ansi_reader(
      PollUntil, dir / "xmas.ans",
      std::set<std::string>{Golden("ansi-tree-17.ans"), Golden("ansi-greeting-4.ans")},
      std::cref(done), std::ref(ansi_reads), std::ref(ansi_bad));
  std::thread plain_reader(
      PollUntil, dir / "xmas.asc",
      std::set<std::string>{Golden("plain-tree-17.asc"), Golden("plain-greeting-4.asc")},
      std::cref(done), std::ref(plain_reads), std::ref(plain_bad));
  int failed_runs = 0;
  for (int round = 0; round < 300; ++round) {
    if (Run(round % 2 ? kTreeDay : kGreetingDay).exit_status != 0) ++failed_runs;
  }
  done = true;
  ansi_reader.join();
  plain_reader.join();
  EXPECT_EQ(failed_runs, 0);
  EXPECT_EQ(ansi_bad, 0) << "of " << ansi_reads << " reads";
  EXPECT_EQ(plain_bad, 0) << "of " << plain_reads << " reads";
  EXPECT_GT(ansi_reads, 300);  // the readers really ran beside the rewrites
  EXPECT_GT(plain_reads, 300);
  EXPECT_EQ(Entries(), 3u);  // no temporary file left behind
}

TEST_F(FileSafety, OverlappingRunsNeverSpliceAFile) {
  Configure("Test Board BBS", "WC", "xmas.bbs", "");
  RunOptions tree;
  tree.date_time = kTreeDay;
  tree.arguments = {"xmas.cfg"};
  tree.working_directory = dir.Path().string();
  RunOptions greeting = tree;
  greeting.date_time = kGreetingDay;
  const std::string both = "( " + YuliraCommandLine(tree) + " >/dev/null & " +
                           YuliraCommandLine(greeting) + " >/dev/null & wait )";
  const std::set<std::string> whole = {Golden("wc-tree-17.bbs"), Golden("wc-greeting-4.bbs")};
  int spliced = 0;
  for (int round = 0; round < 100; ++round) {
    ASSERT_EQ(std::system(both.c_str()), 0);
    if (!whole.contains(File("xmas.bbs"))) ++spliced;
  }
  EXPECT_EQ(spliced, 0);
  EXPECT_EQ(Entries(), 2u);
}

TEST_F(FileSafety, ARunKilledBeforeTheReplacementLeavesTheOldFile) {
  // strace kills the run when it asks for its new file to reach the disk: everything is
  // written by then, nothing has replaced the old file yet.
  WriteFileBytes(dir / "xmas.bbs", "yesterday's screen");
  Configure("Test Board BBS", "WC", "xmas.bbs", "");
  const RunResult killed =
      Run(kTreeDay, "strace -f -qq -o /dev/null -e trace=fsync -e inject=fsync:signal=KILL");
  EXPECT_EQ(killed.exit_status, 128 + SIGKILL);
  EXPECT_EQ(File("xmas.bbs"), "yesterday's screen");
  // The next run replaces it all the same.
  EXPECT_EQ(Run(kTreeDay).exit_status, 0);
  EXPECT_EQ(File("xmas.bbs"), Golden("wc-tree-17.bbs"));
}

TEST_F(FileSafety, AFullDiskIsError61AndTheOldFilesStayByteForByte) {
  // Room for the configuration, the two old files and one page more: the new ANSI file fits,
  // the new plain file does not.
  const fs::path disk = dir / "disk";
  ScratchMount mount(disk, "size=16k");
  if (!mount.Mounted()) GTEST_SKIP() << "mounting a tmpfs needs root (CI runs as root)";
  Configure("Test Board BBS", "", "disk/xmas.ans", "disk/xmas.asc");
  WriteFileBytes(disk / "xmas.ans", "old ansi");
  WriteFileBytes(disk / "xmas.asc", "old plain");
  WriteFileBytes(disk / "filler", "a page");
  ExpectError(Run(), 61);
  EXPECT_EQ(ReadFileBytes(disk / "xmas.ans"), "old ansi");
  EXPECT_EQ(ReadFileBytes(disk / "xmas.asc"), "old plain");
  EXPECT_EQ(Entries(disk), 3u);  // both temporary files removed
}

TEST_F(FileSafety, AFileSizeLimitIsError61AndTheOldFileStaysWhole) {
  WriteFileBytes(dir / "xmas.bbs", "yesterday's screen");
  Configure("Test Board BBS", "WC", "xmas.bbs", "");
  ExpectError(Run(kTreeDay, "ulimit -f 1 &&"), 61);  // the file is larger than 1 KiB
  EXPECT_EQ(File("xmas.bbs"), "yesterday's screen");
  EXPECT_EQ(Entries(), 2u);
}

TEST_F(FileSafety, OutOfMemoryIsError7AndTheOldFileStaysWhole) {
  if (YULIRA_SANITIZED) GTEST_SKIP() << "the sanitizer runtime reserves more address space";
  WriteFileBytes(dir / "xmas.bbs", "yesterday's screen");
  WriteFileBytes(dir / "xmas.cfg",
                 "\"" + std::string(30'000'000, 'N') + "\"\r\nWC\r\nxmas.bbs\r\n\r\n");
  ExpectError(Run(kTreeDay, "ulimit -v 60000 &&"), 7);
  EXPECT_EQ(File("xmas.bbs"), "yesterday's screen");
  EXPECT_EQ(Entries(), 2u);
}

TEST_F(FileSafety, TheSpellingTypedIsReadBeforeACaseVariant) {
  Configure("Lower", "WC", "lower.bbs", "", "wc.cfg");
  Configure("Upper", "WC", "upper.bbs", "", "WC.CFG");
  EXPECT_EQ(Run(kTreeDay, "", "wc.cfg").exit_status, 0);
  EXPECT_TRUE(fs::exists(dir / "lower.bbs"));
  EXPECT_FALSE(fs::exists(dir / "upper.bbs"));
  // A name that exists in no spelling but another case is still found.
  Configure("Only", "WC", "only.bbs", "", "only.cfg");
  EXPECT_EQ(Run(kTreeDay, "", "Only.Cfg").exit_status, 0);
  EXPECT_TRUE(fs::exists(dir / "only.bbs"));
}

TEST_F(FileSafety, AnUpperCaseDirectoryPlantedBesideTheSysopsIsNotTaken) {
  fs::create_directories(dir / "yulira");
  fs::create_directories(dir / "YULIRA");
  Configure("Sysop", "WC", (dir / "yulira" / "xmas.bbs").string(), "", "yulira/xmas.cfg");
  Configure("Planted", "WC", (dir / "YULIRA" / "xmas.bbs").string(), "", "YULIRA/xmas.cfg");
  EXPECT_EQ(Run(kTreeDay, "", (dir / "yulira" / "xmas.cfg").string()).exit_status, 0);
  EXPECT_NE(ReadFileBytes(dir / "yulira" / "xmas.bbs").find("Sysop"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "YULIRA" / "xmas.bbs"));
}

TEST_F(FileSafety, SearchOnlyAndDropDirectoriesWorkForTheBoardsUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  // The configuration in a directory the board's user may search but not list, the display
  // file in one it may write and search but not list.
  fs::create_directories(dir / "conf");
  fs::create_directories(dir / "drop");
  Configure("Test Board BBS", "", (dir / "drop" / "xmas.ans").string(),
            (dir / "drop" / "xmas.asc").string(), "conf/xmas.cfg");
  fs::permissions(dir / "conf", static_cast<fs::perms>(0711));
  fs::permissions(dir / "drop", static_cast<fs::perms>(0733));
  EXPECT_EQ(RunAsNobody(kTreeDay, (dir / "conf" / "xmas.cfg").string()).exit_status, 0);
  EXPECT_EQ(ReadFileBytes(dir / "drop" / "xmas.ans"), Golden("ansi-tree-17.ans"));
  EXPECT_EQ(ReadFileBytes(dir / "drop" / "xmas.asc"), Golden("plain-tree-17.asc"));
  // Unlisted, a name is found only in the spelling typed.
  ExpectError(RunAsNobody(kTreeDay, (dir / "conf" / "XMAS.CFG").string()), 53);
}

TEST_F(FileSafety, AsRootALinkAnotherUserPlantedIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "the rule is for runs as root";
  // The board's user may write its display directory, and plants links there to root's files.
  WriteFileBytes(dir / "secret", "root's own file");
  fs::create_directories(dir / "secrets");
  fs::create_directories(dir / "bbs");
  fs::create_symlink(dir / "secret", dir / "bbs" / "xmas.bbs");
  fs::create_symlink(dir / "secrets", dir / "bbs" / "sub");
  for (const char* link : {"bbs", "bbs/xmas.bbs", "bbs/sub"}) {
    ASSERT_EQ(lchown((dir / link).c_str(), 65534, 65534), 0);
  }
  for (const char* path : {"bbs/xmas.bbs", "bbs/sub/xmas.bbs", "BBS/XMAS.BBS"}) {
    Configure("Test Board BBS", "WC", path, "");
    ExpectError(Run(), 75);
    EXPECT_EQ(File("secret"), "root's own file") << path;
    EXPECT_EQ(Entries(dir / "secrets"), 0u) << path;
    EXPECT_TRUE(fs::is_symlink(dir / "bbs" / "xmas.bbs")) << path;
  }
  // The board's user itself may follow its own links.
  fs::permissions(dir / "secret", static_cast<fs::perms>(0666));
  Configure("Test Board BBS", "WC", "bbs/xmas.bbs", "");
  EXPECT_EQ(RunAsNobody(kTreeDay).exit_status, 0);
  EXPECT_EQ(File("secret"), Golden("wc-tree-17.bbs"));
}

TEST_F(FileSafety, ALinkStaysALinkAndTheFileItNamesIsReplaced) {
  fs::create_directories(dir / "real");
  WriteFileBytes(dir / "real" / "screen.bbs", "old");
  fs::create_symlink("real/screen.bbs", dir / "xmas.bbs");
  Configure("Test Board BBS", "WC", "xmas.bbs", "");
  EXPECT_EQ(Run().exit_status, 0);
  EXPECT_TRUE(fs::is_symlink(dir / "xmas.bbs"));
  EXPECT_EQ(fs::read_symlink(dir / "xmas.bbs"), "real/screen.bbs");
  EXPECT_EQ(ReadFileBytes(dir / "real" / "screen.bbs"), Golden("wc-tree-17.bbs"));
  EXPECT_EQ(Entries(dir / "real"), 1u);
  // A link to a file that does not exist yet creates it where the link points.
  fs::create_symlink("real/new.bbs", dir / "new.bbs");
  Configure("Test Board BBS", "WC", "new.bbs", "");
  EXPECT_EQ(Run().exit_status, 0);
  EXPECT_TRUE(fs::is_symlink(dir / "new.bbs"));
  EXPECT_EQ(ReadFileBytes(dir / "real" / "new.bbs"), Golden("wc-tree-17.bbs"));
}

TEST_F(FileSafety, AnExistingFileKeepsItsModeOwnerAndGroup) {
  WriteFileBytes(dir / "xmas.bbs", "old");
  fs::permissions(dir / "xmas.bbs", static_cast<fs::perms>(0640));
  const bool as_root = geteuid() == 0;
  if (as_root) {
    ASSERT_EQ(chown((dir / "xmas.bbs").c_str(), 65534, 65534), 0);
  }
  Configure("Test Board BBS", "WC", "xmas.bbs", "");
  EXPECT_EQ(Run().exit_status, 0);
  struct stat info;
  ASSERT_EQ(stat((dir / "xmas.bbs").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  if (as_root) {
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
  }
  EXPECT_EQ(File("xmas.bbs"), Golden("wc-tree-17.bbs"));
  // A new file gets the mode any new file gets.
  Configure("Test Board BBS", "WC", "new.bbs", "");
  EXPECT_EQ(Run(kTreeDay, "umask 027 &&").exit_status, 0);
  ASSERT_EQ(stat((dir / "new.bbs").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(FileSafety, AsRootWhatARunKilledBeforeLeftOfTheOwnersFileIsCleared) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give files to another user";
  // A root run gives its new file to the display file's owner, so what a killed root run left
  // belongs to that owner; a file of anyone else's is no run's.
  WriteFileBytes(dir / "xmas.bbs", "old");
  WriteFileBytes(dir / ".xmas.bbs.aaaaaaaaaaaa", "a killed run's");
  WriteFileBytes(dir / ".xmas.bbs.bbbbbbbbbbbb", "another user's");
  ASSERT_EQ(chown((dir / "xmas.bbs").c_str(), 65534, 65534), 0);
  ASSERT_EQ(chown((dir / ".xmas.bbs.aaaaaaaaaaaa").c_str(), 65534, 65534), 0);
  ASSERT_EQ(chown((dir / ".xmas.bbs.bbbbbbbbbbbb").c_str(), 12345, 12345), 0);
  Configure("Test Board BBS", "WC", "xmas.bbs", "");
  EXPECT_EQ(Run().exit_status, 0);
  EXPECT_EQ(File("xmas.bbs"), Golden("wc-tree-17.bbs"));
  EXPECT_FALSE(fs::exists(dir / ".xmas.bbs.aaaaaaaaaaaa"));
  EXPECT_EQ(File(".xmas.bbs.bbbbbbbbbbbb"), "another user's");
}

TEST_F(FileSafety, SetIdBitsOfAnotherUsersFileAreKept) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the file to another user";
  // A change of owner clears the set-user-id and set-group-id bits of an executable file, so
  // the mode must be carried over after the owner.
  for (const unsigned mode : {06755u, 04710u, 02750u, 01644u}) {
    WriteFileBytes(dir / "xmas.bbs", "old");
    ASSERT_EQ(chown((dir / "xmas.bbs").c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod((dir / "xmas.bbs").c_str(), mode), 0);
    Configure("Test Board BBS", "WC", "xmas.bbs", "");
    EXPECT_EQ(Run().exit_status, 0);
    struct stat info;
    ASSERT_EQ(stat((dir / "xmas.bbs").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode) << std::oct << mode;
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(File("xmas.bbs"), Golden("wc-tree-17.bbs"));
  }
}

TEST_F(FileSafety, AWritableFileInADirectoryThatTakesNoNewFileIsRewrittenInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  fs::create_directories(dir / "screens");
  WriteFileBytes(dir / "screens" / "xmas.bbs", "old");
  fs::permissions(dir / "screens" / "xmas.bbs", static_cast<fs::perms>(0666));
  fs::permissions(dir / "screens", static_cast<fs::perms>(0755));
  struct stat before;
  ASSERT_EQ(stat((dir / "screens" / "xmas.bbs").c_str(), &before), 0);
  Configure("Test Board BBS", "WC", "screens/xmas.bbs", "");
  EXPECT_EQ(RunAsNobody(kTreeDay).exit_status, 0);
  struct stat after;
  ASSERT_EQ(stat((dir / "screens" / "xmas.bbs").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(ReadFileBytes(dir / "screens" / "xmas.bbs"), Golden("wc-tree-17.bbs"));
  // There a new file cannot be made at all.
  Configure("Test Board BBS", "WC", "screens/new.bbs", "");
  ExpectError(RunAsNobody(kTreeDay), 75);
  EXPECT_EQ(Entries(dir / "screens"), 1u);
}

TEST_F(FileSafety, AReadOnlyFileInAWritableDirectoryIsNotReplaced) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  WriteFileBytes(dir / "xmas.bbs", "read-only screen");
  fs::permissions(dir / "xmas.bbs", static_cast<fs::perms>(0444));
  Configure("Test Board BBS", "WC", "xmas.bbs", "");
  ExpectError(RunAsNobody(kTreeDay), 75);  // the directory is 0777
  EXPECT_EQ(File("xmas.bbs"), "read-only screen");
  EXPECT_EQ(Entries(), 2u);
}

TEST_F(FileSafety, AFileWrittenInPlaceWaitsUntilTheOtherIsWhole) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as another user and to mount";
  // The ANSI file can only be written in place (its directory takes no new file from the board's
  // user); the plain file's new contents do not fit on their disk.
  fs::create_directories(dir / "screens");
  WriteFileBytes(dir / "screens" / "xmas.ans", "old ansi");
  fs::permissions(dir / "screens" / "xmas.ans", static_cast<fs::perms>(0666));
  fs::permissions(dir / "screens", static_cast<fs::perms>(0755));
  const fs::path disk = dir / "disk";
  ScratchMount mount(disk, "size=8k");
  ASSERT_TRUE(mount.Mounted());
  WriteFileBytes(disk / "xmas.asc", "old plain");
  fs::permissions(disk / "xmas.asc", static_cast<fs::perms>(0666));
  WriteFileBytes(disk / "filler", "a page");
  Configure("Test Board BBS", "", "screens/xmas.ans", "disk/xmas.asc");
  ExpectError(RunAsNobody(kTreeDay), 61);
  EXPECT_EQ(File("screens/xmas.ans"), "old ansi");
  EXPECT_EQ(ReadFileBytes(disk / "xmas.asc"), "old plain");
}

TEST_F(FileSafety, AFileInAStickyDirectoryThatTheRunMayWriteButNotReplaceIsWrittenInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  // A shared directory such as /tmp: the board's user may write root's file there, but only its
  // owner may replace it.
  fs::create_directories(dir / "shared");
  fs::permissions(dir / "shared", static_cast<fs::perms>(01777));
  WriteFileBytes(dir / "shared" / "xmas.asc", "old plain");
  fs::permissions(dir / "shared" / "xmas.asc", static_cast<fs::perms>(0666));
  Configure("Test Board BBS", "", "xmas.ans", "shared/xmas.asc");
  EXPECT_EQ(RunAsNobody(kTreeDay).exit_status, 0);
  EXPECT_EQ(File("xmas.ans"), Golden("ansi-tree-17.ans"));
  EXPECT_EQ(File("shared/xmas.asc"), Golden("plain-tree-17.asc"));
}

TEST_F(FileSafety, AsRootAParentThatAnotherUserControlsIsNotClimbed) {
  if (geteuid() != 0) GTEST_SKIP() << "the rule is for runs as root";
  // The board's user could move its own directory elsewhere while the run climbs out of it.
  fs::create_directories(dir / "bbs" / "sub");
  ASSERT_EQ(chown((dir / "bbs").c_str(), 65534, 65534), 0);
  ASSERT_EQ(chown((dir / "bbs" / "sub").c_str(), 65534, 65534), 0);
  Configure("Test Board BBS", "WC", "bbs/sub/../xmas.bbs", "");
  ExpectError(Run(), 75);
  EXPECT_EQ(Entries(dir / "bbs"), 1u);
  // Out of root's own directories ".." is taken as usual.
  fs::create_directories(dir / "own" / "sub");
  Configure("Test Board BBS", "WC", "own/sub/../xmas.bbs", "");
  EXPECT_EQ(Run().exit_status, 0);
  EXPECT_EQ(File("own/xmas.bbs"), Golden("wc-tree-17.bbs"));
}

// An access list that lets one more user read the file: the owner may read and write, the board's
// user (65534) read, the group read, others nothing.
std::string AccessListForTheBoardsUser() {
  std::string acl;
  auto put = [&acl](std::uint32_t value, int bytes) {
    for (int byte = 0; byte < bytes; ++byte) acl += static_cast<char>((value >> (8 * byte)) & 0xff);
  };
  put(2, 4);  // the format's version
  const struct {
    std::uint16_t tag, permissions;
    std::uint32_t id;
  } entries[] = {{0x01, 6, 0xffffffff},
                 {0x02, 4, 65534},
                 {0x04, 4, 0xffffffff},
                 {0x10, 4, 0xffffffff},
                 {0x20, 0, 0xffffffff}};
  for (const auto& entry : entries) {
    put(entry.tag, 2);
    put(entry.permissions, 2);
    put(entry.id, 4);
  }
  return acl;
}

TEST_F(FileSafety, AnAccessListAndUserAttributesAreKept) {
  WriteFileBytes(dir / "xmas.asc", "old plain");
  fs::permissions(dir / "xmas.asc", static_cast<fs::perms>(0640));
  const std::string acl = AccessListForTheBoardsUser();
  const std::string file = (dir / "xmas.asc").string();
  if (setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0 ||
      setxattr(file.c_str(), "user.board", "main", 4, 0) != 0) {
    GTEST_SKIP() << "this file system keeps no access lists or user attributes";
  }
  Configure("Test Board BBS", "", "xmas.ans", "xmas.asc");
  EXPECT_EQ(Run().exit_status, 0);
  EXPECT_EQ(File("xmas.asc"), Golden("plain-tree-17.asc"));
  char value[16] = {};
  EXPECT_EQ(getxattr(file.c_str(), "user.board", value, sizeof value), 4);
  EXPECT_EQ(std::string(value), "main");
  std::string kept(acl.size(), '\0');
  EXPECT_EQ(getxattr(file.c_str(), "system.posix_acl_access", kept.data(), kept.size()),
            static_cast<ssize_t>(acl.size()));
  EXPECT_EQ(kept, acl);
  if (geteuid() == 0) {
    // What the list is for: the board's user still reads the screen.
    EXPECT_EQ(std::system(("setpriv --reuid=65534 --regid=65534 --clear-groups cat " + file +
                           " >/dev/null 2>&1")
                              .c_str()),
              0);
  }
}

TEST_F(FileSafety, TheConfigurationIsRefusedAsSuchEvenWhereTheRunMayNotWrite) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  Configure("Test Board BBS", "WC", "xmas.cfg", "");
  fs::permissions(dir / "xmas.cfg", static_cast<fs::perms>(0644));
  const std::string config = File("xmas.cfg");
  ExpectError(RunAsNobody(kTreeDay), 55);
  EXPECT_EQ(File("xmas.cfg"), config);
}

TEST_F(FileSafety, NewNamesThatDifferOnlyInCaseInOneDirectoryAreTheSameFile) {
  fs::create_symlink(".", dir / "here");
  Configure("Test Board BBS", "", "xmas.ans", "here/XMAS.ANS");
  ExpectError(Run(), 55);
  EXPECT_EQ(Entries(), 2u);
}

}  // namespace
}  // namespace yulira::testing
