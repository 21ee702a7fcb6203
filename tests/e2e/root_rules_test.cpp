// A run as root writes only where root meant it to: no link another user planted is followed,
// no ".." out of a directory another user could move, and only its own kind of leftover goes; and
// it never leaves a file the board's own runs cannot replace.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "display_fixture.h"
#include "run_program.h"
#include "temp_dir.h"

namespace yulira::testing {
namespace {

namespace fs = std::filesystem;

using RootRules = DisplayDirTest;

struct Owner {
  uid_t user;
  gid_t group;
  friend bool operator==(const Owner&, const Owner&) = default;
};
Owner OwnerOf(const fs::path& path) {
  struct stat info = {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return {info.st_uid, info.st_gid};
}
std::ostream& operator<<(std::ostream& out, const Owner& owner) {
  return out << owner.user << ':' << owner.group;
}

// The board's display directory, owned by the board's user.
fs::path BoardsDirectory(const fs::path& under) {
  const fs::path board = under / "board";
  fs::create_directory(board);
  fs::permissions(board, static_cast<fs::perms>(0755));
  EXPECT_EQ(chown(board.c_str(), kBoardUser, kBoardUser), 0);
  return board;
}

TEST_F(RootRules, AsRootALinkAnotherUserPlantedIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "the rule is for runs as root";
  // The board's user may write its display directory, and plants links there to root's files.
  WriteFileBytes(dir / "secret", "root's own file");
  fs::create_directories(dir / "secrets");
  fs::create_directories(dir / "bbs");
  fs::create_symlink(dir / "secret", dir / "bbs" / "xmas.bbs");
  fs::create_symlink(dir / "secrets", dir / "bbs" / "sub");
  for (const char* link : {"bbs", "bbs/xmas.bbs", "bbs/sub"}) {
    ASSERT_EQ(lchown((dir / link).c_str(), kBoardUser, kBoardUser), 0);
  }
  // The test's directory is one anyone may add to, so the board user's "bbs" is not even taken
  // for "BBS" there: no such directory.
  const struct {
    const char* path;
    int error;
  } cases[] = {{"bbs/xmas.bbs", 75}, {"bbs/sub/xmas.bbs", 75}, {"BBS/XMAS.BBS", 76}};
  for (const auto& [path, error] : cases) {
    Configure("Test Board BBS", "WC", path, "");
    ExpectError(Run(), error);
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

TEST_F(RootRules, AsRootAParentThatAnotherUserControlsIsNotClimbed) {
  if (geteuid() != 0) GTEST_SKIP() << "the rule is for runs as root";
  // The board's user could move its own directory elsewhere while the run climbs out of it.
  fs::create_directories(dir / "bbs" / "sub");
  ASSERT_EQ(chown((dir / "bbs").c_str(), kBoardUser, kBoardUser), 0);
  ASSERT_EQ(chown((dir / "bbs" / "sub").c_str(), kBoardUser, kBoardUser), 0);
  Configure("Test Board BBS", "WC", "bbs/sub/../xmas.bbs", "");
  ExpectError(Run(), 75);
  EXPECT_EQ(Entries(dir / "bbs"), 1u);
  // Out of root's own directories ".." is taken as usual.
  fs::create_directories(dir / "own" / "sub");
  Configure("Test Board BBS", "WC", "own/sub/../xmas.bbs", "");
  EXPECT_EQ(Run().exit_status, 0);
  EXPECT_EQ(File("own/xmas.bbs"), Golden("wc-tree-17.bbs"));
}

TEST_F(RootRules, AsRootWhatARunKilledBeforeLeftOfTheOwnersFileIsCleared) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give files to another user";
  // A root run gives its new file to the display file's owner, so what a killed root run left
  // belongs to that owner; a file of anyone else's is no run's.
  WriteFileBytes(dir / "xmas.bbs", "old");
  WriteFileBytes(dir / ".xmas.bbs.aaaaaaaaaaaa", "a killed run's");
  WriteFileBytes(dir / ".xmas.bbs.bbbbbbbbbbbb", "another user's");
  ASSERT_EQ(chown((dir / "xmas.bbs").c_str(), kBoardUser, kBoardUser), 0);
  ASSERT_EQ(chown((dir / ".xmas.bbs.aaaaaaaaaaaa").c_str(), kBoardUser, kBoardUser), 0);
  ASSERT_EQ(chown((dir / ".xmas.bbs.bbbbbbbbbbbb").c_str(), 12345, 12345), 0);
  Configure("Test Board BBS", "WC", "xmas.bbs", "");
  EXPECT_EQ(Run().exit_status, 0);
  EXPECT_EQ(File("xmas.bbs"), Golden("wc-tree-17.bbs"));
  EXPECT_FALSE(fs::exists(dir / ".xmas.bbs.aaaaaaaaaaaa"));
  EXPECT_EQ(File(".xmas.bbs.bbbbbbbbbbbb"), "another user's");
}

TEST_F(RootRules, AsRootAnotherUsersFileInThatUsersStickyDirectoryIsReplacedWhole) {
  if (geteuid() != 0) GTEST_SKIP() << "the rule is for runs as root";
  // Root may rename over any file in a sticky directory, so nothing makes it write the file in
  // place, where a caller reading meanwhile would see half of each picture.
  const uid_t kOther = kOtherUser;
  fs::create_directories(dir / "shared");
  WriteFileBytes(dir / "shared" / "xmas.bbs", "old");
  ASSERT_EQ(chown((dir / "shared" / "xmas.bbs").c_str(), kOther, kOther), 0);
  ASSERT_EQ(chown((dir / "shared").c_str(), kOther, kOther), 0);
  fs::permissions(dir / "shared", static_cast<fs::perms>(01777));
  Configure("Test Board BBS", "WC", "shared/xmas.bbs", "");
  RunOptions check;
  check.arguments = {"--check", "xmas.cfg"};
  check.working_directory = dir.Path().string();
  const RunResult checked = RunYulira(check);
  EXPECT_EQ(checked.exit_status, 0);
  EXPECT_NE(checked.output.find("xmas.bbs (exists; would be replaced)\n"), std::string::npos)
      << checked.output;
  struct stat before;
  ASSERT_EQ(stat((dir / "shared" / "xmas.bbs").c_str(), &before), 0);
  EXPECT_EQ(Run().exit_status, 0);
  struct stat after;
  ASSERT_EQ(stat((dir / "shared" / "xmas.bbs").c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "written in place";
  EXPECT_EQ(after.st_uid, kOther);  // given to the owner, as every replaced file is
  EXPECT_EQ(File("shared/xmas.bbs"), Golden("wc-tree-17.bbs"));
  EXPECT_EQ(Entries(dir / "shared"), 1u);
}

// A sysop's first run by hand as root must not lock the board's own daily run out of its files.
TEST_F(RootRules, AsRootANewFileInTheBoardsDirectoryIsTheBoardsToReplace) {
  if (geteuid() != 0) GTEST_SKIP() << "the rule is for runs as root";
  const fs::path board = BoardsDirectory(dir.Path());
  const Owner boards = {kBoardUser, kBoardUser};
  // What a killed root run left of a new file there is the board's user's too.
  WriteFileBytes(board / ".xmas.asc.aaaaaaaaaaaa", "a killed root run's");
  ASSERT_EQ(chown((board / ".xmas.asc.aaaaaaaaaaaa").c_str(), kBoardUser, kBoardUser), 0);
  Configure("Test Board BBS", "WC", "board/xmas.bbs", "", "wc.cfg");
  Configure("Test Board BBS", "", "board/xmas.ans", "board/xmas.asc", "ansi.cfg");
  EXPECT_EQ(Run(kTreeDay, "", "wc.cfg").exit_status, 0);
  EXPECT_EQ(Run(kTreeDay, "", "ansi.cfg").exit_status, 0);
  for (const char* name : {"xmas.bbs", "xmas.ans", "xmas.asc"}) {
    EXPECT_EQ(OwnerOf(board / name), boards) << name;
  }
  EXPECT_FALSE(fs::exists(board / ".xmas.asc.aaaaaaaaaaaa"));
  EXPECT_EQ(File("board/xmas.bbs"), Golden("wc-tree-17.bbs"));
  EXPECT_EQ(File("board/xmas.asc"), Golden("plain-tree-17.asc"));
  // Then the board's own run replaces them all.
  EXPECT_EQ(RunAsNobody(kGreetingDay, "wc.cfg").exit_status, 0);
  EXPECT_EQ(RunAsNobody(kGreetingDay, "ansi.cfg").exit_status, 0);
  EXPECT_EQ(File("board/xmas.bbs"), Golden("wc-greeting-4.bbs"));
  EXPECT_EQ(File("board/xmas.ans"), Golden("ansi-greeting-4.ans"));
  EXPECT_EQ(File("board/xmas.asc"), Golden("plain-greeting-4.asc"));
}

// Only a new file there changes hands: an existing one keeps its owner, and in root's own
// directory a new file is root's.
TEST_F(RootRules, AsRootAnExistingFileKeepsItsOwnerAndANewOneInRootsDirectoryIsRoots) {
  if (geteuid() != 0) GTEST_SKIP() << "the rule is for runs as root";
  const fs::path board = BoardsDirectory(dir.Path());
  WriteFileBytes(board / "xmas.ans", "root's old picture");
  ASSERT_EQ(chown((board / "xmas.ans").c_str(), 0, 0), 0);
  WriteFileBytes(board / "xmas.asc", "another user's old twin");
  ASSERT_EQ(chown((board / "xmas.asc").c_str(), 12345, 12346), 0);
  Configure("Test Board BBS", "", "board/xmas.ans", "board/xmas.asc");
  EXPECT_EQ(Run().exit_status, 0);
  EXPECT_EQ(OwnerOf(board / "xmas.ans"), (Owner{0, 0}));
  EXPECT_EQ(OwnerOf(board / "xmas.asc"), (Owner{12345, 12346}));
  EXPECT_EQ(File("board/xmas.ans"), Golden("ansi-tree-17.ans"));
  EXPECT_EQ(File("board/xmas.asc"), Golden("plain-tree-17.asc"));
  Configure("Test Board BBS", "WC", "xmas.bbs", "");
  EXPECT_EQ(Run().exit_status, 0);
  EXPECT_EQ(OwnerOf(dir / "xmas.bbs"), (Owner{0, 0}));
}

// Where the kernel lets users link files they do not own, another user could link a file of
// root's into /tmp and name it as a configuration: a root run and a root check refuse a
// configuration with more than one link in such a directory, before they show a byte of it.
TEST_F(RootRules, AsRootAConfigurationLinkedIntoASharedDirectoryIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "the rule is for runs as root";
  fs::create_directories(dir / "shared");
  fs::permissions(dir / "shared", static_cast<fs::perms>(01777));
  WriteFileBytes(dir / "roots-own.txt", "Test Board BBS\nWC\nout.bbs\n\n");
  fs::create_hard_link(dir / "roots-own.txt", dir / "shared" / "xmas.cfg");
  const std::string reason =
      "the command line: shared/xmas.cfg: has 2 links in a directory anyone may add to, so "
      "another user could have linked it there, and a root run trusts only root's files";
  RunOptions check;
  check.arguments = {"--check", "shared/xmas.cfg"};
  check.working_directory = dir.Path().string();
  const RunResult checked = RunYulira(check);
  EXPECT_EQ(checked.exit_status, 75);
  EXPECT_EQ(checked.output, reason + "\nError : 75 \n");  // not a line of the file
  ExpectError(Run(kTreeDay, "", "shared/xmas.cfg"), 75);
  EXPECT_FALSE(fs::exists(dir / "out.bbs"));
  // One link is root's own file there, as a configuration in /tmp may be.
  fs::remove(dir / "roots-own.txt");
  EXPECT_EQ(Run(kTreeDay, "", "shared/xmas.cfg").exit_status, 0);
  EXPECT_EQ(File("out.bbs"), Golden("wc-tree-17.bbs"));
}

}  // namespace
}  // namespace yulira::testing
