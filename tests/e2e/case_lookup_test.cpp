// Paths written for a case-insensitive board: each name is found in the spelling typed first,
// another case only where that spelling does not exist, and never a planted case variant.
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

using CaseLookup = DisplayDirTest;

TEST_F(CaseLookup, TheSpellingTypedIsReadBeforeACaseVariant) {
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

TEST_F(CaseLookup, AnUpperCaseDirectoryPlantedBesideTheSysopsIsNotTaken) {
  fs::create_directories(dir / "yulira");
  fs::create_directories(dir / "YULIRA");
  Configure("Sysop", "WC", (dir / "yulira" / "xmas.bbs").string(), "", "yulira/xmas.cfg");
  Configure("Planted", "WC", (dir / "YULIRA" / "xmas.bbs").string(), "", "YULIRA/xmas.cfg");
  EXPECT_EQ(Run(kTreeDay, "", (dir / "yulira" / "xmas.cfg").string()).exit_status, 0);
  EXPECT_NE(ReadFileBytes(dir / "yulira" / "xmas.bbs").find("Sysop"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "YULIRA" / "xmas.bbs"));
}

TEST_F(CaseLookup, SearchOnlyAndDropDirectoriesWorkForTheBoardsUser) {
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

TEST_F(CaseLookup, NewNamesThatDifferOnlyInCaseInOneDirectoryAreTheSameFile) {
  fs::create_symlink(".", dir / "here");
  Configure("Test Board BBS", "", "xmas.ans", "here/XMAS.ANS");
  ExpectError(Run(), 55);
  EXPECT_EQ(Entries(), 2u);
}

// In a directory where others may add files (a sticky /tmp, a group's directory), another user
// could plant case twins of the board's names before the board's files exist: a twin is taken
// only when it is the run's user's or root's, and never a FIFO. Otherwise the name as typed is
// made, and the planted files stay as they were.
TEST_F(CaseLookup, CaseTwinsAnotherUserPlantedInASharedDirectoryAreNotTaken) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to plant files as another user";
  const uid_t kOther = kOtherUser;
  const fs::path shared = dir / "shared";
  fs::create_directories(shared);
  fs::permissions(shared, static_cast<fs::perms>(01777));
  const auto plant = [&](const char* name) {
    WriteFileBytes(shared / name, "her screen");
    fs::permissions(shared / name, static_cast<fs::perms>(0666));
    ASSERT_EQ(chown((shared / name).c_str(), kOther, kOther), 0);
  };
  plant("XMAS.ANS");
  plant("XMAS.ASC");
  ASSERT_EQ(mkfifo((shared / "XMAS.BBS").c_str(), 0666), 0);
  ASSERT_EQ(chown((shared / "XMAS.BBS").c_str(), kOther, kOther), 0);
  Configure("Test Board BBS", "", "shared/xmas.ans", "shared/xmas.asc", "ansi.cfg");
  Configure("Test Board BBS", "WC", "shared/xmas.bbs", "", "wc.cfg");
  for (const bool as_board_user : {false, true}) {
    const std::string who = as_board_user ? "the board's user" : "root";
    EXPECT_EQ(Run(kTreeDay, "timeout -s KILL 20", "ansi.cfg", as_board_user).exit_status, 0) << who;
    EXPECT_EQ(Run(kTreeDay, "timeout -s KILL 20", "wc.cfg", as_board_user).exit_status, 0) << who;
    EXPECT_EQ(File("shared/xmas.ans"), Golden("ansi-tree-17.ans")) << who;
    EXPECT_EQ(File("shared/xmas.asc"), Golden("plain-tree-17.asc")) << who;
    EXPECT_EQ(File("shared/xmas.bbs"), Golden("wc-tree-17.bbs")) << who;
    EXPECT_EQ(File("shared/XMAS.ANS"), "her screen") << who;
    EXPECT_EQ(File("shared/XMAS.ASC"), "her screen") << who;
    for (const char* name : {"xmas.ans", "xmas.asc", "xmas.bbs"}) fs::remove(shared / name);
  }
  // The run's own twin there is still found in any case.
  Configure("Test Board BBS", "WC", "shared/XMAS.OWN", "", "own.cfg");
  WriteFileBytes(shared / "xmas.own", "yesterday's");
  EXPECT_EQ(Run(kTreeDay, "", "own.cfg").exit_status, 0);
  EXPECT_EQ(File("shared/xmas.own"), Golden("wc-tree-17.bbs"));
  EXPECT_FALSE(fs::exists(shared / "XMAS.OWN"));
}

}  // namespace
}  // namespace yulira::testing
