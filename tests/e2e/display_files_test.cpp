// The display files as the real program writes them at fixed dates: compared byte for byte with
// reviewed golden files, on every day of a year, and under every failure a path can meet.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "civil_oracle.h"
#include "display_fixture.h"
#include "run_program.h"
#include "temp_dir.h"

namespace yulira::testing {
namespace {

namespace fs = std::filesystem;

// Only the first match is replaced, so callers pass enough surrounding text to pin the place they
// mean. A missing `from` fails the test but hands the text back unchanged: the check is EXPECT
// because gtest's ASSERT macros cannot be used in a function that returns a value.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

using DisplayFiles = DisplayDirTest;

// The second run, four days before Christmas, writes over the tree the first run left, so both
// designs and the change from one to the other are checked on one path.
TEST_F(DisplayFiles, WcFilesMatchTheReviewedGoldenFiles) {
  Configure("Test Board BBS", "WC", "xmas.bbs", "");
  EXPECT_EQ(Run(kTreeDay).exit_status, 0);
  EXPECT_EQ(File("xmas.bbs"), Golden("wc-tree-17.bbs"));
  EXPECT_EQ(Run("2026-12-21 12:00:00").exit_status, 0);
  EXPECT_EQ(File("xmas.bbs"), Golden("wc-greeting-4.bbs"));
}

// An empty second value selects the ANSI format, which writes both paths. Each run must therefore
// renew the pair, with neither file left from the tree's day.
TEST_F(DisplayFiles, AnsiFilesAndPlainTwinsMatchTheReviewedGoldenFiles) {
  Configure("Test Board BBS", "", "xmas.ans", "xmas.asc");
  EXPECT_EQ(Run(kTreeDay).exit_status, 0);
  EXPECT_EQ(File("xmas.ans"), Golden("ansi-tree-17.ans"));
  EXPECT_EQ(File("xmas.asc"), Golden("plain-tree-17.asc"));
  EXPECT_EQ(Run("2026-12-21 12:00:00").exit_status, 0);
  EXPECT_EQ(File("xmas.ans"), Golden("ansi-greeting-4.ans"));
  EXPECT_EQ(File("xmas.asc"), Golden("plain-greeting-4.asc"));
}

// The golden file of the day's design with the day's count in its count rows.
struct DayFiles {
  std::string wc, ansi, plain;
};
// Odd counts get the tree and even ones the greeting, so 17 and 4 each stand for their half of the
// year. The colour codes are part of the searched text to keep other digits in the picture out of
// reach. Nothing is padded: for 359 the ANSI row holds "359 " and is one byte longer than with "17
// ".
DayFiles ExpectedFor(int count) {
  const std::string text = std::to_string(count);
  if (count % 2 == 1) {
    return {
        Replaced(Golden("wc-tree-17.bbs"), "@8F@17@0B@", "@8F@" + text + "@0B@"),
        Replaced(Golden("ansi-tree-17.ans"), "\x1b[5;34m17 ", "\x1b[5;34m" + text + " "),
        Replaced(Golden("plain-tree-17.asc"), "There are 17 days", "There are " + text + " days")};
  }
  // The plain greeting comes back as it is for every even count, since that design shows no
  // number.
  return {Replaced(Golden("wc-greeting-4.bbs"), "@8F@4@0E@", "@8F@" + text + "@0E@"),
          Replaced(Golden("ansi-greeting-4.ans"), "\x1b[5;37m4\x1b", "\x1b[5;37m" + text + "\x1b"),
          Golden("plain-greeting-4.asc")};
}

TEST_F(DisplayFiles, EveryDayOfTheYearGetsItsCountAndDesign) {
  using namespace std::chrono;
  // Both configurations stay in place for the whole year, and their outputs differ in name, so the
  // two runs of a day never write the same file. The lower-case flag must work like "WC".
  WriteFileBytes(dir / "wc.cfg", "Test Board BBS\r\nwc\r\nday.bbs\r\n\r\n");
  WriteFileBytes(dir / "ansi.cfg", "Test Board BBS\r\n\r\nday.ans\r\nday.asc\r\n");
  int mismatches = 0;
  // The loop steps over sys_days, a plain count of days, so month ends need no care. The date is
  // split into year, month and day only for the text given to the program.
  for (sys_days day = sys_days{2027y / January / 1}; day <= sys_days{2027y / December / 31};
       day += days{1}) {
    const year_month_day date{day};
    const int count = DaysUntilNextChristmas(day);
    const DayFiles expected = ExpectedFor(count);
    char date_time[32];
    std::snprintf(date_time, sizeof date_time, "%04d-%02u-%02u 06:30:00",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()));
    RunOptions options;
    options.date_time = date_time;
    options.working_directory = dir.Path().string();
    options.arguments = {"wc.cfg"};
    // Yesterday's files are still there when the run starts. A run that ended with 0 but wrote
    // nothing would leave the old count in the file and fail this comparison.
    const bool wc_ok = RunYulira(options).exit_status == 0 && File("day.bbs") == expected.wc;
    options.arguments = {"ansi.cfg"};
    const bool ansi_ok = RunYulira(options).exit_status == 0 && File("day.ans") == expected.ansi &&
                         File("day.asc") == expected.plain;
    // Every bad day is counted, but only the first five are reported, so a fault in a whole design
    // does not bury the log under hundreds of messages. The increment is reached only when one of
    // the two runs was wrong.
    if (!(wc_ok && ansi_ok) && ++mismatches <= 5) ADD_FAILURE() << date_time << " count " << count;
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(DisplayFiles, ALongerExistingFileIsReplacedWhole) {
  Configure("Test Board BBS", "WC", "xmas.bbs", "");
  // If the run wrote over the start of the file without cutting it, a tail of x would remain after
  // the picture and the comparison would fail.
  WriteFileBytes(dir / "xmas.bbs", std::string(20000, 'x'));
  EXPECT_EQ(Run().exit_status, 0);
  EXPECT_EQ(File("xmas.bbs"), Golden("wc-tree-17.bbs"));
}

TEST_F(DisplayFiles, WcFormatLeavesAFileAtThePlainPathUntouched) {
  Configure("Test Board BBS", "Wc", "xmas.bbs", "keep.asc");
  WriteFileBytes(dir / "keep.asc", "sysop's own file");
  // The time is compared as well as the contents, because a run that rewrote the file with the
  // same bytes would pass a check of the contents alone.
  const auto before = fs::last_write_time(dir / "keep.asc");
  EXPECT_EQ(Run().exit_status, 0);
  EXPECT_EQ(File("keep.asc"), "sysop's own file");
  EXPECT_EQ(fs::last_write_time(dir / "keep.asc"), before);
}

TEST_F(DisplayFiles, ExistingComponentsAreFoundWithoutRegardToCase) {
  fs::create_directory(dir / "Display");
  WriteFileBytes(dir / "Display" / "xmas.bbs", "old");
  Configure("Test Board BBS", "WC", "DISPLAY\\XMAS.BBS", "");
  EXPECT_EQ(Run().exit_status, 0);
  EXPECT_EQ(ReadFileBytes(dir / "Display" / "xmas.bbs"), Golden("wc-tree-17.bbs"));
  // One entry proves that the old file was replaced. A run that missed the match would have put
  // XMAS.BBS beside xmas.bbs on a file system that tells case apart.
  EXPECT_EQ(static_cast<size_t>(
                std::distance(fs::directory_iterator(dir / "Display"), fs::directory_iterator())),
            1u);
  // A new file takes the name as the configuration spells it.
  Configure("Test Board BBS", "", "display/New.Ans", "DISPLAY/new.asc");
  EXPECT_EQ(Run().exit_status, 0);
  EXPECT_TRUE(fs::exists(dir / "Display" / "New.Ans"));
  EXPECT_TRUE(fs::exists(dir / "Display" / "new.asc"));
}

TEST_F(DisplayFiles, EmptyColourPathIsError52AndCreatesNothing) {
  // The colour path is required in both formats, even when a usable plain path is given. Configure
  // rewrites the same xmas.cfg on each pass, so the count of one entry holds for both.
  for (const char* flag : {"WC", ""}) {
    Configure("Test Board BBS", flag, "", "xmas.asc");
    ExpectError(Run(), 52);
    EXPECT_EQ(Entries(), 1u) << flag;
  }
}

TEST_F(DisplayFiles, PlainPathFailuresLeaveTheAnsiFileAsItWas) {
  fs::create_directory(dir / "adir");
  // The link's target is relative to the link's own directory, so link.asc leads to the colour
  // file. The name gives no hint of it: the run has to follow the link to answer 55.
  fs::create_symlink("xmas.ans", dir / "link.asc");
  // A bare directory is 75, but the same name with a separator at its end is 64. Error 55 covers a
  // clash with the colour file and one with the configuration, in other case, with "./" or with
  // trailing blanks too.
  const struct {
    const char* plain_path;
    int error;
  } cases[] = {
      {"", 52},
      {"xmas.ans", 55},
      {"XMAS.ANS", 55},
      {"./Xmas.Ans  ", 55},
      {"link.asc", 55},
      {"adir", 75},
      {"adir/", 64},
      {"adir\\", 64},
      {"nodir/x.asc", 76},
      {"x*.asc", 64},
      {"d:\\x.asc", 68},
      {"xmas.cfg", 55},
      {"./XMAS.CFG", 55},
  };
  for (const auto& c : cases) {
    // The old contents are put back for each case, so damage done by one case is not blamed on the
    // next. The four entries expected below are the configuration, xmas.ans, adir and link.asc.
    WriteFileBytes(dir / "xmas.ans", "old content");
    Configure("Test Board BBS", "", "xmas.ans", c.plain_path);
    const std::string config = File("xmas.cfg");
    ExpectError(Run(), c.error);
    EXPECT_EQ(File("xmas.ans"), "old content") << c.plain_path;
    EXPECT_EQ(File("xmas.cfg"), config) << c.plain_path;
    EXPECT_EQ(Entries(), 4u) << c.plain_path;  // no new file, no temporary file left behind
  }
}

TEST_F(DisplayFiles, ColourPathFailures) {
  fs::create_directory(dir / "adir");
  fs::create_symlink("xmas.cfg", dir / "cfglink");
  const struct {
    const char* colour_path;
    int error;
  } cases[] = {
      {"adir", 75},     {"adir/", 64},         {"adir\\", 64}, {"nodir/x.bbs", 76},
      {"x?.bbs", 64},   {"c:\\wc\\x.bbs", 68}, {"x;y", 64},    {"xmas.cfg", 55},
      {"XMAS.CFG", 55}, {"cfglink", 55},  // the configuration file through a link
  };
  for (const char* flag : {"WC", ""}) {
    // The plain path is a good one throughout. In the ANSI pass the entry count therefore also
    // shows that a bad colour path stops the plain file from being created.
    for (const auto& c : cases) {
      Configure("Test Board BBS", flag, c.colour_path, "xmas.asc");
      const std::string config = File("xmas.cfg");
      ExpectError(Run(), c.error);
      EXPECT_EQ(File("xmas.cfg"), config) << c.colour_path;
      EXPECT_EQ(Entries(), 3u) << c.colour_path;  // the configuration, adir and the link
    }
  }
}

TEST_F(DisplayFiles, AFullDiskIsError61AndNoFileOfTheRunIsReplaced) {
  // Linux answers every write to /dev/full with "no space left", which gives a full disk without
  // filling one.
  Configure("Test Board BBS", "WC", "/dev/full", "");
  ExpectError(Run(), 61);
  // A device is written in place; the file beside it keeps its old contents, whichever of the
  // two fails.
  WriteFileBytes(dir / "xmas.asc", "old plain");
  Configure("Test Board BBS", "", "/dev/full", "xmas.asc");
  ExpectError(Run(), 61);
  EXPECT_EQ(File("xmas.asc"), "old plain");
  WriteFileBytes(dir / "xmas.ans", "old ansi");
  Configure("Test Board BBS", "", "xmas.ans", "/dev/full");
  ExpectError(Run(), 61);
  EXPECT_EQ(File("xmas.ans"), "old ansi");
  EXPECT_EQ(Entries(), 3u);
  // /dev/null takes the file and the run goes on.
  Configure("Test Board BBS", "", "xmas.ans", "/dev/null");
  EXPECT_EQ(Run().exit_status, 0);
  EXPECT_EQ(File("xmas.ans"), Golden("ansi-tree-17.ans"));
  // A run with enough rights that renamed a new file over the path would turn the device into a
  // regular file for the whole system.
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A disk or a terminal never takes a picture, by the run or by --check; /dev/null (above) does.
// The nodes are made here (as root), never opened: a device number alone tells what they are.
TEST_F(DisplayFiles, ABlockDeviceOrATerminalIsRefusedWith75) {
  if (geteuid() != 0) GTEST_SKIP() << "mknod needs root";
  const struct {
    const char* name;
    mode_t type;
    dev_t device;
    const char* what;
  } cases[] = {
      {"disk", S_IFBLK, makedev(7, 250), "a block device (a disk)"},
      {"tty", S_IFCHR, makedev(5, 0), "a terminal (a serial port or a console)"},
      {"pts", S_IFCHR, makedev(136, 250), "a terminal (a serial port or a console)"},
  };
  WriteFileBytes(dir / "xmas.asc", "old plain");
  for (const auto& c : cases) {
    ASSERT_EQ(mknod((dir / c.name).c_str(), c.type | 0600, c.device), 0) << c.name;
    Configure("Test Board BBS", "", c.name, "xmas.asc");
    const std::string reason = std::string("value 3, the colour file: ") + c.name + ": " + c.what +
                               ", not a file: a run writes no disk and no terminal";
    ExpectReason(Run(), 75, reason);
    RunOptions options;
    options.arguments = {"--check", "xmas.cfg"};
    options.working_directory = dir.Path().string();
    const RunResult check = RunYulira(options);
    EXPECT_EQ(check.exit_status, 75) << c.name;
    EXPECT_NE(check.output.find(reason + "\n"), std::string::npos) << check.output;
    EXPECT_EQ(File("xmas.asc"), "old plain") << c.name;
  }
  EXPECT_EQ(Entries(), 2u + std::size(cases));  // the configuration, the plain file, the nodes
}

TEST_F(DisplayFiles, AFileTheUserMayNotWriteIsError75AndStaysAsItWas) {
  WriteFileBytes(dir / "xmas.bbs", "read-only screen");
  // Write permission is taken from the owner as well, so the refusal does not depend on which user
  // owns the file.
  fs::permissions(dir / "xmas.bbs",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Configure("Test Board BBS", "WC", "xmas.bbs", "");
  ExpectError(RunAsNobody(), 75);
  EXPECT_EQ(File("xmas.bbs"), "read-only screen");
}

TEST_F(DisplayFiles, NoDescriptorLeftForThePlainFileIsError67) {
  if (YULIRA_SANITIZED) GTEST_SKIP() << "the sanitizer runtime needs descriptors of its own";
  // Three descriptors beyond standard input, output and error: enough for the configuration, and
  // for both files' directories and the lock's (which a run without a lock file goes on
  // without), not for the new files as well; six beyond them are enough for everything. The
  // tests' clock takes no descriptor of its own.
  Configure("Test Board BBS", "", "xmas.ans", "xmas.asc");
  RunOptions options;
  options.arguments = {"xmas.cfg"};
  options.working_directory = dir.Path().string();
  // Descriptors inherited from the test runner are closed first.
  const std::string limited =
      "bash -c 'fd=3; while [ $fd -lt 64 ]; do eval \"exec $fd>&-\"; fd=$((fd + 1)); done; "
      "ulimit -n LIMIT && exec \"$@\"' limit";
  // The limit is one above the highest descriptor allowed: 6 leaves 3, 4 and 5 beyond the standard
  // three, and 9 leaves 3 to 8. In the command, the last word "limit" becomes bash's $0, so "$@"
  // is the program and its arguments alone.
  options.command_prefix = Replaced(limited, "LIMIT", "6");
  ExpectError(RunYulira(options), 67);
  EXPECT_EQ(Entries(), 1u);  // nothing created, nothing left behind
  options.command_prefix = Replaced(limited, "LIMIT", "9");
  EXPECT_EQ(RunYulira(options).exit_status, 0);
  EXPECT_EQ(File("xmas.ans"), Golden("ansi-tree-17.ans"));
  EXPECT_EQ(File("xmas.asc"), Golden("plain-tree-17.asc"));
}

TEST_F(DisplayFiles, AFileBusyAsARunningProgramIsError70) {
  // Linux refuses to open a program for writing while it runs. A copy of sleep keeps the file in
  // that state for up to 30 seconds, well past the run.
  fs::copy_file("/bin/sleep", dir / "busy");
  fs::permissions(dir / "busy", fs::perms::owner_all);
  const std::string program = (dir / "busy").string();
  char* const arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>("30"), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, arguments, environ), 0);
  const auto before = File("busy");
  Configure("Test Board BBS", "WC", "busy", "");
  ExpectReason(Run(), 70, "value 3, the colour file: busy: " + std::string(std::strerror(ETXTBSY)));
  // The checks before this are EXPECTs, so the sleeper is ended and reaped even when they fail.
  // Only the ASSERT on the spawn can leave earlier, and then there is no child to end.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(File("busy"), before);
}

TEST_F(DisplayFiles, VariablePartsAreWrittenAsTheyAre) {
  // Quotes around a value are dropped and a CR LF inside them is kept. An at sign is not escaped
  // although the WC format uses it for colour codes, and a long name is neither cut nor wrapped.
  const struct {
    const char* name;
    std::string config_value;
    std::string written;
  } cases[] = {
      {"empty", "\"\"", ""},
      {"at-sign", "Joe's @0F@ BBS @", "Joe's @0F@ BBS @"},
      {"past column 80", std::string(150, 'N'), std::string(150, 'N')},
      {"quoted with CR LF", "\"Two\r\nLines\"", "Two\r\nLines"},
  };
  for (const auto& c : cases) {
    Configure(c.config_value, "WC", "xmas.bbs", "");
    EXPECT_EQ(Run().exit_status, 0) << c.name;
    EXPECT_EQ(File("xmas.bbs"), Replaced(Golden("wc-tree-17.bbs"), "@0C@Test Board BBS\r\n",
                                         "@0C@" + c.written + "\r\n"))
        << c.name;
    Configure(c.config_value, "", "xmas.ans", "xmas.asc");
    EXPECT_EQ(Run("2026-12-21 12:00:00").exit_status, 0) << c.name;
    EXPECT_EQ(File("xmas.ans"),
              Replaced(Golden("ansi-greeting-4.ans"), "Test Board BBS", c.written))
        << c.name;
    // The plain greeting carries no board name, so it must equal the golden file whatever the name
    // is.
    EXPECT_EQ(File("xmas.asc"), Golden("plain-greeting-4.asc")) << c.name;
  }
}

TEST_F(DisplayFiles, OverlongNamesAndLinkLoops) {
  fs::create_symlink("loop-b", dir / "loop-a");
  fs::create_symlink("loop-a", dir / "loop-b");
  const struct {
    std::string colour_path;
    int error;
  } cases[] = {
      {std::string(300, 'n') + ".bbs", 64},  // a name longer than the file system allows
      {"d/" + std::string(5000, 'p'), 64},   // a path longer than the system allows
      {"loop-a", 76},                        // the file itself is a link loop
      {"loop-a/xmas.bbs", 76},               // a directory on the way is one
  };
  for (const auto& c : cases) {
    Configure("Test Board BBS", "WC", c.colour_path, "");
    ExpectError(Run(), c.error);
  }
  EXPECT_EQ(Entries(), 3u);  // the configuration and the two links: nothing created
  // The reason line shows the first 4,096 bytes of a longer path, and how long it is.
  const std::string path = "d/" + std::string(5000, 'p');
  Configure("Test Board BBS", "WC", path, "");
  const RunResult result = Run();
  const std::string shown =
      "yulira: value 3, the colour file: " + path.substr(0, 4096) + "... (5002 bytes)";
  EXPECT_TRUE(result.error_output.starts_with(shown + ": ")) << result.error_output.substr(4096);
}

TEST_F(DisplayFiles, BrokenPipeOnStandardOutputStillWritesTheFiles) {
  Configure("Test Board BBS", "", "xmas.ans", "xmas.asc");
  RunOptions options;
  options.arguments = {"xmas.cfg"};
  options.working_directory = dir.Path().string();
  ASSERT_EQ(
      std::system(WithReaderGone(YuliraCommandLine(options), (dir / "status").string()).c_str()),
      0);
  EXPECT_EQ(File("status"), "0\n");
  EXPECT_EQ(File("xmas.ans"), Golden("ansi-tree-17.ans"));
  EXPECT_EQ(File("xmas.asc"), Golden("plain-tree-17.asc"));
}

TEST_F(DisplayFiles, ClosedStandardOutputStillWritesTheFiles) {
  Configure("Test Board BBS", "", "xmas.ans", "xmas.asc");
  RunOptions options;
  options.arguments = {"xmas.cfg"};
  options.working_directory = dir.Path().string();
  // With descriptor 1 closed, a file the program opens may be given that number. The comparisons
  // with the golden files would show console text that ended up in a display file.
  options.output_redirection = ">&-";
  EXPECT_EQ(RunYulira(options).exit_status, 0);
  EXPECT_EQ(File("xmas.ans"), Golden("ansi-tree-17.ans"));
  EXPECT_EQ(File("xmas.asc"), Golden("plain-tree-17.asc"));
}

}  // namespace
}  // namespace yulira::testing
