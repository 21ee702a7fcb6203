// `yulira --check CONFIG` through the real program: what it shows for good configurations of each
// format and for the comma case, that it ends as a run of the same configuration would (the same
// error report and status, the same choice of replacing or writing in place), and that it writes
// and creates nothing (strace watches every call that could).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "run_program.h"
#include "temp_dir.h"

namespace yulira::testing {
namespace {

namespace fs = std::filesystem;

// Everything a run could change under a directory, entry by entry.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    struct stat info;
    if (lstat(entry.path().c_str(), &info) != 0) continue;
    std::ostringstream facts;
    facts << info.st_ino << ' ' << std::oct << info.st_mode << std::dec << ' ' << info.st_uid << ' '
          << info.st_size << ' ' << info.st_mtim.tv_sec << '.' << info.st_mtim.tv_nsec;
    entries[entry.path().string()] = facts.str();
  }
  return entries;
}

std::string LastLine(const std::string& output) {
  const std::string text = output.ends_with('\n') ? output.substr(0, output.size() - 1) : output;
  return text.substr(text.rfind('\n') + 1);
}

class Check : public DisplayDirTest {
 protected:
  void SetUp() override {
    // The unprivileged user must reach the directory; tests that need more set it themselves.
    fs::permissions(dir.Path(), static_cast<fs::perms>(0755));
  }
  RunResult RunCheck(const std::string& date_time = kTreeDay,
                     const std::string& config = "xmas.cfg", bool as_unprivileged_user = false) {
    RunOptions options;
    options.date_time = date_time;
    options.arguments = {"--check", config};
    options.working_directory = dir.Path().string();
    options.as_unprivileged_user = as_unprivileged_user;
    return RunYulira(options);
  }
  // The directory as a run writes it: without links, as the check shows it.
  std::string Resolved(const std::string& name) {
    return (fs::canonical(dir.Path()) / name).string();
  }
};

TEST_F(Check, AGoodWcConfiguration) {
  Configure("Test Board BBS", "WC", "xmas.bbs", "");
  const std::string values =
      "value 1, the board's name: \"Test Board BBS\"\n"
      "value 2, the format:       \"WC\"\n"
      "value 3, the colour file:  \"xmas.bbs\"\n"
      "value 4, the plain file:   \"\"\n"
      "format: WC!3.x, one colour file (value 2 is WC)\n"
      "design: tree (an odd count)\n"
      "count: 17 (days left till Christmas)\n";
  RunResult check = RunCheck();
  EXPECT_EQ(check.output, values + "WC!3.x file: " + Resolved("xmas.bbs") +
                              " (does not exist; would be created)\nconfiguration OK\n");
  EXPECT_EQ(check.exit_status, 0);
  EXPECT_EQ(Entries(), 1u);  // the configuration alone
  ASSERT_EQ(Run(kTreeDay).exit_status, 0);
  check = RunCheck();
  EXPECT_EQ(check.output, values + "WC!3.x file: " + Resolved("xmas.bbs") +
                              " (exists; would be replaced)\nconfiguration OK\n");
  EXPECT_EQ(File("xmas.bbs"), Golden("wc-tree-17.bbs"));  // as the run left it
}

TEST_F(Check, AGoodAnsiConfigurationOnAGreetingDay) {
  fs::create_directory(dir / "Display");
  WriteFileBytes(dir / "Display" / "XMAS.ANS", "yesterday's screen");
  // Written for a DOS board: another case, backslashes, LF line ends and a byte-order mark.
  WriteFileBytes(dir / "xmas.cfg",
                 "\xEF\xBB\xBF\"Joe, the Board\"\nansi\ndisplay\\xmas.ans\nDISPLAY/xmas.asc\n");
  const RunResult check = RunCheck(kGreetingDay);
  EXPECT_EQ(check.output,
            "value 1, the board's name: \"Joe, the Board\"\n"
            "value 2, the format:       \"ansi\"\n"
            "value 3, the colour file:  \"display\\xmas.ans\"\n"
            "value 4, the plain file:   \"DISPLAY/xmas.asc\"\n"
            "format: ANSI with a plain twin (value 2 is not WC)\n"
            "design: greeting (an even count)\n"
            "count: 4 (days left till Christmas)\n"
            "ANSI file: " +
                Resolved("Display/XMAS.ANS") +
                " (exists; would be replaced)\n"
                "plain file: " +
                Resolved("Display/xmas.asc") +
                " (does not exist; would be created)\n"
                "configuration OK\n");
  EXPECT_EQ(check.exit_status, 0);
  EXPECT_EQ(File("Display/XMAS.ANS"), "yesterday's screen");
  EXPECT_EQ(Entries(dir / "Display"), 1u);
}

TEST_F(Check, ACommaInTheNameShowsWhatTheRunWouldReallyDo) {
  Configure("Joe, the Board", "WC", "xmas.bbs", "");
  const RunResult check = RunCheck();
  EXPECT_EQ(check.output,
            "value 1, the board's name: \"Joe\"\n"
            "value 2, the format:       \"the Board\"\n"
            "value 3, the colour file:  \"WC\"\n"
            "value 4, the plain file:   \"xmas.bbs\"\n"
            "format: ANSI with a plain twin (value 2 is not WC)\n"
            "design: tree (an odd count)\n"
            "count: 17 (days left till Christmas)\n"
            "ANSI file: " +
                Resolved("WC") +
                " (does not exist; would be created)\n"
                "plain file: " +
                Resolved("xmas.bbs") + " (does not exist; would be created)\nconfiguration OK\n");
  EXPECT_EQ(check.exit_status, 0);
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(Check, ValuesAreShownByteForByte) {
  WriteFileBytes(dir / "xmas.cfg",
                 "\xEF\xBB\xBF\xEF\xBB\xBF"
                 "Board\t\n\"W\rC\"\n  xmas.bbs  \n\n");
  const RunResult check = RunCheck();
  EXPECT_TRUE(
      check.output.starts_with("value 1, the board's name: \"<0xEF><0xBB><0xBF>Board<TAB>\"\n"
                               "value 2, the format:       \"W<CR>C\"\n"
                               "value 3, the colour file:  \"xmas.bbs\"\n"
                               "value 4, the plain file:   \"\"\n"))
      << check.output;
}

TEST_F(Check, AConfigurationThatEndsEarlyShowsTheValuesItHas) {
  WriteFileBytes(dir / "xmas.cfg", "Test Board BBS\nWC\nxmas.bbs\n");  // the empty line dropped
  const RunResult check = RunCheck();
  EXPECT_EQ(check.output,
            "value 1, the board's name: \"Test Board BBS\"\n"
            "value 2, the format:       \"WC\"\n"
            "value 3, the colour file:  \"xmas.bbs\"\n"
            "the command line: xmas.cfg: the file ends after 3 values; a WC!3.x configuration "
            "needs an empty fourth line\n"
            "Error : 62 \n");
  EXPECT_EQ(check.exit_status, 62);
}

TEST_F(Check, WithoutAConfigurationItShowsTheUsageScreenAsARunDoes) {
  RunOptions options;
  options.arguments = {"--check"};
  options.working_directory = dir.Path().string();
  const RunResult check = RunYulira(options);
  EXPECT_EQ(check.exit_status, 0);
  EXPECT_NE(check.output.find("YULIRA requires a Config file.  It must be listed on the command\n"),
            std::string::npos)
      << check.output;
  EXPECT_EQ(check.output.find('\r'), std::string::npos);
}

// One situation of the board's files, checked and then run.
struct Situation {
  const char* name;
  std::string config;  // the configuration's bytes; the file is xmas.cfg but for `argument`
  int status;          // what both the check and the run end with
  // How the check's line for each display file it gets to ends.
  std::vector<std::string> modes = {};
  std::function<void(const fs::path&)> prepare = nullptr;  // the files there before
  bool as_unprivileged_user = false;
  std::string argument = "xmas.cfg";
  std::string date_time = kTreeDay;
};

void Chmod(const fs::path& path, int mode) { fs::permissions(path, static_cast<fs::perms>(mode)); }

const std::string kCreated = "(does not exist; would be created)";
const std::string kReplaced = "(exists; would be replaced)";
const std::string kInPlace = "(exists; would be written in place)";

std::vector<Situation> Situations() {
  const auto old_file = [](const char* name) {
    return [name](const fs::path& dir) { WriteFileBytes(dir / name, "old"); };
  };
  return {
      {"a new WC file", "B\nWC\nxmas.bbs\n\n", 0, {kCreated}},
      {"an existing WC file", "B\nWC\nxmas.bbs\n\n", 0, {kReplaced}, old_file("xmas.bbs")},
      {"a new ANSI pair", "B\n\nxmas.ans\nxmas.asc\n", 0, {kCreated, kCreated}},
      {"an existing ANSI pair",
       "B\r\n\r\nXMAS.ANS\r\nxmas.asc\r\n",
       0,
       {kReplaced, kReplaced},
       [](const fs::path& dir) {
         WriteFileBytes(dir / "xmas.ans", "old");
         WriteFileBytes(dir / "xmas.asc", "old");
       }},
      {"a device", "B\nWC\n/dev/null\n\n", 0, {kInPlace}},
      {"a link to the file",
       "B\nWC\nlink.bbs\n\n",
       0,
       {kReplaced},
       [](const fs::path& dir) {
         WriteFileBytes(dir / "xmas.bbs", "old");
         fs::create_symlink("xmas.bbs", dir / "link.bbs");
       }},
      {"a directory the board's user may not add to",
       "B\nWC\nscreens/xmas.bbs\n\n",
       0,
       {kInPlace},
       [](const fs::path& dir) {
         fs::create_directory(dir / "screens");
         WriteFileBytes(dir / "screens" / "xmas.bbs", "old");
         Chmod(dir / "screens" / "xmas.bbs", 0666);
       },
       true},
      {"a sticky directory where root owns the file",
       "B\nWC\ntmp/xmas.bbs\n\n",
       0,
       {kInPlace},
       [](const fs::path& dir) {
         fs::create_directory(dir / "tmp");
         Chmod(dir / "tmp", 01777);
         WriteFileBytes(dir / "tmp" / "xmas.bbs", "old");
         Chmod(dir / "tmp" / "xmas.bbs", 0666);
       },
       true},
      // The configuration file itself.
      {"a missing configuration", "", 53, {}, {}, false, "missing.cfg"},
      {"a configuration in a missing directory", "", 76, {}, {}, false, "nodir/xmas.cfg"},
      {"a wildcard for the configuration", "", 64, {}, {}, false, "*.cfg"},
      {"a configuration on a drive", "", 68, {}, {}, false, "c:\\wc\\xmas.cfg"},
      {"a directory for the configuration",
       "",
       75,
       {},
       [](const fs::path& dir) { fs::create_directory(dir / "adir"); },
       false,
       "adir"},
      {"a device for the configuration", "", 75, {}, {}, false, "/dev/null"},
      {"three lines", "B\nWC\nxmas.bbs\n", 62},
      {"an empty configuration", "", 62},
      {"a configuration the board's user may not read",
       "B\nWC\nxmas.bbs\n\n",
       75,
       {},
       [](const fs::path& dir) { Chmod(dir / "xmas.cfg", 0600); },
       true},
      // The display paths.
      {"an empty colour path", "B\nWC\n\n\n", 52},
      // Both paths and the rule that they name two files are checked before either file is
      // looked at, so these show no file.
      {"an empty plain path", "B\n\nxmas.ans\n\n", 52},
      {"a path ending in a separator", "B\nWC\nscreens\\\n\n", 64},
      {"a wildcard in a display path", "B\nWC\nx*.bbs\n\n", 64},
      {"a display path on a drive", "B\nWC\nC:\\WC\\DISP\\HELLO3.BBS\n\n", 68},
      {"a missing directory", "B\nWC\nnodir/xmas.bbs\n\n", 76},
      {"a path through a file", "B\nWC\nafile/xmas.bbs\n\n", 76, {}, old_file("afile")},
      {"a loop of links",
       "B\nWC\nloop/xmas.bbs\n\n",
       76,
       {},
       [](const fs::path& dir) { fs::create_symlink("loop", dir / "loop"); }},
      {"a directory for a display file",
       "B\nWC\nscreens\n\n",
       75,
       {},
       [](const fs::path& dir) { fs::create_directory(dir / "screens"); }},
      {"the ANSI pair in two cases", "B\n\nxmas.ans\nXMAS.ANS\n", 55},
      {"the plain twin a link to the ANSI file",
       "B\n\nxmas.ans\nalias.asc\n",
       55,
       {},
       [](const fs::path& dir) { fs::create_symlink("xmas.ans", dir / "alias.asc"); }},
      {"the configuration as the display file", "B\nWC\nXMAS.CFG\n\n", 55},
      {"the configuration as the plain twin", "B\n\nxmas.ans\n./xmas.cfg\n", 55},
      {"a file the board's user may not write",
       "B\nWC\nxmas.bbs\n\n",
       75,
       {},
       old_file("xmas.bbs"),
       true},
      {"a new file where the board's user may not add one",
       "B\nWC\nxmas.bbs\n\n",
       75,
       {},
       {},
       true},
      {"a clock past the supported years",
       "B\nWC\nxmas.bbs\n\n",
       5,
       {},
       {},
       false,
       "xmas.cfg",
       "2079-01-01 00:00:05"},
  };
}

TEST_F(Check, EndsAsTheRunEndsAndChoosesAsItWrites) {
  const bool root = geteuid() == 0;
  for (const Situation& situation : Situations()) {
    if (situation.as_unprivileged_user && !root) continue;  // root runs them as another user
    TempDir world;
    Chmod(world.Path(), 0755);
    if (!situation.config.empty() || situation.status == 62) {
      WriteFileBytes(world / "xmas.cfg", situation.config);
    }
    if (situation.prepare) situation.prepare(world.Path());
    RunOptions options;
    options.date_time = situation.date_time;
    options.working_directory = world.Path().string();
    options.as_unprivileged_user = situation.as_unprivileged_user;
    options.arguments = {"--check", situation.argument};
    const auto before = Snapshot(world.Path());
    const RunResult check = RunYulira(options);
    EXPECT_EQ(Snapshot(world.Path()), before) << situation.name << ": the check changed a file";
    EXPECT_EQ(check.exit_status, situation.status) << situation.name << "\n" << check.output;
    EXPECT_EQ(check.output.find('\r'), std::string::npos) << situation.name;
    // The display files' lines, in order, and the last line.
    std::vector<std::string> modes;
    const std::regex file_line("^(WC!3.x|ANSI|plain) file: (.*) (\\(.*\\))$");
    std::vector<std::string> paths;
    std::istringstream lines(check.output);
    for (std::string line; std::getline(lines, line);) {
      std::smatch match;
      if (std::regex_match(line, match, file_line)) {
        paths.push_back(match[2]);
        modes.push_back(match[3]);
      }
    }
    EXPECT_EQ(modes, situation.modes) << situation.name << "\n" << check.output;

    // Each file's inode before the run tells how the run wrote it.
    std::vector<ino_t> inodes;
    for (const std::string& path : paths) {
      struct stat info;
      inodes.push_back(stat(path.c_str(), &info) == 0 ? info.st_ino : 0);
    }
    options.arguments = {situation.argument};
    const RunResult run = RunYulira(options);
    EXPECT_EQ(run.exit_status, situation.status) << situation.name;
    if (situation.status == 0) {
      EXPECT_EQ(LastLine(check.output), "configuration OK") << situation.name;
    } else {
      EXPECT_EQ(LastLine(check.output) + "\r", LastLine(run.output)) << situation.name;
      EXPECT_EQ(LastLine(check.output), "Error : " + std::to_string(situation.status) + " ")
          << situation.name;
    }
    for (size_t index = 0; index < paths.size() && situation.status == 0; ++index) {
      struct stat info;
      ASSERT_EQ(stat(paths[index].c_str(), &info), 0) << situation.name << " " << paths[index];
      if (modes[index] == kReplaced) {
        EXPECT_NE(info.st_ino, inodes[index]) << situation.name << ": not replaced";
      }
      if (modes[index] == kInPlace) {
        EXPECT_EQ(info.st_ino, inodes[index]) << situation.name << ": not written in place";
      }
    }
  }
}

TEST_F(Check, AsRootALinkAnotherUserPlantedIsRefusedAsByTheRun) {
  if (geteuid() != 0) GTEST_SKIP() << "the rule is for runs as root";
  WriteFileBytes(dir / "secret", "root's own file");
  fs::create_directories(dir / "bbs");
  fs::create_symlink(dir / "secret", dir / "bbs" / "xmas.bbs");
  ASSERT_EQ(lchown((dir / "bbs" / "xmas.bbs").c_str(), kBoardUser, kBoardUser), 0);
  fs::create_directories(dir / "other" / "sub");
  ASSERT_EQ(chown((dir / "other").c_str(), kBoardUser, kBoardUser), 0);
  for (const char* path : {"bbs/xmas.bbs", "BBS/XMAS.BBS", "other/sub/../../xmas.bbs"}) {
    Configure("Test Board BBS", "WC", path, "");
    const RunResult check = RunCheck();
    EXPECT_EQ(check.exit_status, 75) << path;
    EXPECT_TRUE(check.output.ends_with("Error : 75 \n")) << path << "\n" << check.output;
    ExpectError(Run(), 75);
    EXPECT_EQ(File("secret"), "root's own file") << path;
  }
}

// Every call that could create, write, rename, remove or change a file, watched by strace.
TEST_F(Check, WritesAndCreatesNothing) {
  fs::create_directory(dir / "screens");
  WriteFileBytes(dir / "screens" / "xmas.ans", "old");
  const std::string calls =
      "open,openat,openat2,creat,write,pwrite64,writev,pwritev,pwritev2,truncate,ftruncate,"
      "rename,renameat,renameat2,unlink,unlinkat,link,linkat,symlink,symlinkat,mkdir,mkdirat,"
      "mknod,mknodat,chmod,fchmod,fchmodat,chown,fchown,lchown,fchownat,setxattr,lsetxattr,"
      "fsetxattr,removexattr,fremovexattr,utimensat,fallocate";
  const struct {
    const char* name;
    const char* config;
    int status;
  } cases[] = {
      {"a good ANSI configuration", "B\n\nscreens/xmas.ans\nscreens/xmas.asc\n", 0},
      {"a good WC configuration", "B\nWC\nscreens/xmas.bbs\n\n", 0},
      {"the same file twice", "B\n\nscreens/xmas.ans\nSCREENS/XMAS.ANS\n", 55},
      {"three lines", "B\nWC\nscreens/xmas.bbs\n", 62},
  };
  for (const auto& c : cases) {
    WriteFileBytes(dir / "xmas.cfg", c.config);
    TempDir trace_dir;
    RunOptions options;
    options.working_directory = dir.Path().string();
    options.arguments = {"--check", "xmas.cfg"};
    options.command_prefix =
        "timeout -s KILL 20 env ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" "
        "strace -f -qq -y -e trace=" +
        calls + " -o " + ShellQuote((trace_dir / "trace").string());
    const auto before = Snapshot(dir.Path());
    const RunResult check = RunYulira(options);
    EXPECT_EQ(check.exit_status, c.status) << c.name << "\n" << check.output;
    EXPECT_EQ(Snapshot(dir.Path()), before) << c.name;
    std::istringstream trace(ReadFileBytes(trace_dir / "trace"));
    int writes_to_standard_output = 0;
    int opens = 0;
    const std::regex open_call(R"(\bopen(at2?)?\(|\bcreat\()");
    const std::regex write_call(R"(\b(p?writev?2?|pwrite64)\((\d+)<([^>]*)>)");
    for (std::string line; std::getline(trace, line);) {
      std::smatch match;
      if (std::regex_search(line, open_call)) {
        ++opens;
        EXPECT_EQ(line.find("O_CREAT"), std::string::npos) << c.name << ": " << line;
        EXPECT_EQ(line.find("O_WRONLY"), std::string::npos) << c.name << ": " << line;
        EXPECT_EQ(line.find("O_RDWR"), std::string::npos) << c.name << ": " << line;
        EXPECT_EQ(line.find("O_TRUNC"), std::string::npos) << c.name << ": " << line;
      } else if (std::regex_search(line, match, write_call)) {
        // The sanitizer runtime probes memory by writing it into a pipe of its own.
        if (YULIRA_SANITIZED && match[3].str().starts_with("pipe:")) continue;
        EXPECT_EQ(match[2], "1") << c.name << ": " << line;
        ++writes_to_standard_output;
      } else if (!line.starts_with("+++") && line.find("exited with") == std::string::npos) {
        // no other watched call may be made at all
        ADD_FAILURE() << c.name << ": " << line;
      }
    }
    EXPECT_GT(opens, 0) << c.name << ": the trace saw no open at all";  // the configuration
    EXPECT_GT(writes_to_standard_output, 0) << c.name << ": the trace saw no output";
  }
}

}  // namespace
}  // namespace yulira::testing
