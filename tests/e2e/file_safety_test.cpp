// The display files of a live board: callers read them at any moment, so a run replaces each
// file whole or leaves it as it was, and never writes a file it was not meant to.
#include <gtest/gtest.h>
#include <sys/stat.h>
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
  const std::string both = TreeAndGreetingAtOnce();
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
  // Too little for the reader to hold the value while it grows (16 MiB and 32 MiB at once).
  ExpectReason(Run(kTreeDay, "ulimit -v 40000 &&"), 7,
               "the command line: xmas.cfg: value 1 is too large for the memory the run may have");
  EXPECT_EQ(File("xmas.bbs"), "yesterday's screen");
  EXPECT_EQ(Entries(), 2u);
}

// A display path of megabytes, at every memory limit from one too tight to read it to one that
// reads it: the run ends in 7 or 64 (a path too long), the report on its screen and one short
// line on standard error, never killed by the memory that reporting the error takes.
TEST_F(FileSafety, AHugeValueEndsInOneErrorLineAtAnyMemoryLimit) {
  if (YULIRA_SANITIZED) GTEST_SKIP() << "the sanitizer runtime reserves more address space";
  WriteFileBytes(dir / "xmas.bbs", "yesterday's screen");
  WriteFileBytes(dir / "xmas.cfg", "B\r\nWC\r\n\"" + std::string(3'000'000, 'p') + "\"\r\n\r\n");
  std::set<int> seen;
  for (int limit = 8'000; limit <= 40'000; limit += 1'000) {
    const RunResult result = Run(kTreeDay, "ulimit -v " + std::to_string(limit) + " &&");
    const std::string at = "ulimit -v " + std::to_string(limit);
    seen.insert(result.exit_status);
    ASSERT_TRUE(result.exit_status == 7 || result.exit_status == 64) << at;
    ExpectError(result, result.exit_status);
    // About the file whose contents took the memory, or the path refused.
    EXPECT_TRUE(result.error_output.starts_with("yulira: the command line: xmas.cfg: ") ||
                result.error_output.starts_with("yulira: value 3, the colour file: pp"))
        << at << ": " << result.error_output;
    EXPECT_TRUE(
        result.error_output.ends_with(" (error " + std::to_string(result.exit_status) + ")\n"))
        << at;
    EXPECT_LT(result.error_output.size(), 5'000u) << at;
    EXPECT_EQ(File("xmas.bbs"), "yesterday's screen") << at;
  }
  EXPECT_EQ(seen, (std::set<int>{7, 64}));  // the limits span both ends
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

TEST_F(FileSafety, TheConfigurationIsRefusedAsSuchEvenWhereTheRunMayNotWrite) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  Configure("Test Board BBS", "WC", "xmas.cfg", "");
  fs::permissions(dir / "xmas.cfg", static_cast<fs::perms>(0644));
  const std::string config = File("xmas.cfg");
  ExpectError(RunAsNobody(kTreeDay), 55);
  EXPECT_EQ(File("xmas.cfg"), config);
}

}  // namespace
}  // namespace yulira::testing
