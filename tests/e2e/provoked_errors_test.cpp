// The operating system's reasons for refusing a file, each provoked for real and seen as the
// program's error number: a read-only file system, a tmpfs without inodes, an immutable file, a
// path through a file, a link loop. (A full disk, a file-size limit, a descriptor limit, a busy
// program file and permissions have tests of their own beside the display files.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "display_fixture.h"
#include "scratch_mount.h"
#include "temp_dir.h"

namespace yulira::testing {
namespace {

namespace fs = std::filesystem;

using ProvokedErrors = DisplayDirTest;

TEST_F(ProvokedErrors, AReadOnlyFileSystemIsError75AndItsFileStays) {
  const fs::path disk = dir / "disk";
  ScratchMount mount(disk, "size=64k");
  if (!mount.Mounted()) GTEST_SKIP() << "mounting a tmpfs needs root (CI runs as root)";
  WriteFileBytes(disk / "xmas.bbs", "yesterday's screen");
  ASSERT_TRUE(mount.MakeReadOnly());
  for (const char* path : {"disk/xmas.bbs", "disk/new.bbs"}) {
    Configure("Test Board BBS", "WC", path, "");
    ExpectError(Run(), 75);
  }
  EXPECT_EQ(ReadFileBytes(disk / "xmas.bbs"), "yesterday's screen");
  EXPECT_EQ(Entries(disk), 1u);
}

TEST_F(ProvokedErrors, NoInodeLeftIsError67AndTheOldFileStays) {
  const fs::path disk = dir / "disk";
  ScratchMount mount(disk, "nr_inodes=3");  // the root directory and two files
  if (!mount.Mounted()) GTEST_SKIP() << "mounting a tmpfs needs root (CI runs as root)";
  WriteFileBytes(disk / "xmas.bbs", "yesterday's screen");
  WriteFileBytes(disk / "filler", "");
  // No room for a new file, nor for the new contents of an old one: the old file is not given
  // up to a write in place that could fail halfway.
  for (const char* path : {"disk/new.bbs", "disk/xmas.bbs"}) {
    Configure("Test Board BBS", "WC", path, "");
    ExpectError(Run(), 67);
  }
  EXPECT_EQ(ReadFileBytes(disk / "xmas.bbs"), "yesterday's screen");
  EXPECT_EQ(Entries(disk), 2u);
}

TEST_F(ProvokedErrors, AnImmutableFileIsError75AndStays) {
  WriteFileBytes(dir / "xmas.bbs", "yesterday's screen");
  const std::string file = (dir / "xmas.bbs").string();
  if (std::system(("chattr +i " + file + " 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "setting the immutable flag needs root on a file system that has it";
  }
  Configure("Test Board BBS", "WC", "xmas.bbs", "");
  const RunResult result = Run();
  EXPECT_EQ(std::system(("chattr -i " + file).c_str()), 0);
  ExpectError(result, 75);
  EXPECT_EQ(File("xmas.bbs"), "yesterday's screen");
}

TEST_F(ProvokedErrors, PathsThatCannotBeFollowed) {
  WriteFileBytes(dir / "afile", "not a directory");
  fs::create_symlink("loop-b", dir / "loop-a");
  fs::create_symlink("loop-a", dir / "loop-b");
  const struct {
    const char* config;
    const char* colour_path;
    int error;
  } cases[] = {
      {"xmas.cfg", "afile/xmas.bbs", 76},  // a file where a directory should be
      {"afile/xmas.cfg", "xmas.bbs", 76},
      {"loop-a", "xmas.bbs", 76},  // the configuration is a link loop
      {"loop-a/xmas.cfg", "xmas.bbs", 76},
  };
  for (const auto& c : cases) {
    Configure("Test Board BBS", "WC", c.colour_path, "");
    ExpectError(Run("2026-12-08 12:00:00", "", c.config), c.error);
    EXPECT_FALSE(fs::exists(dir / "xmas.bbs")) << c.config;
  }
}

TEST_F(ProvokedErrors, AFailingReadOfTheConfigurationIsError75) {
  // A bad disk under the configuration: the file was found and opened, so it is not "file not
  // found" (53) but no access to its contents. strace fails only the reads of that file.
  Configure("Test Board BBS", "WC", "xmas.bbs", "");
  ExpectError(
      Run("2026-12-08 12:00:00",
          "env ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -f -qq -o /dev/null -P " +
              ShellQuote((dir / "xmas.cfg").string()) + " -e trace=read -e inject=read:error=EIO"),
      75);
  EXPECT_FALSE(fs::exists(dir / "xmas.bbs"));
}

}  // namespace
}  // namespace yulira::testing
