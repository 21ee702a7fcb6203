// The Windows build's reasons, each error situation that Windows can meet provoked for real:
// yulira.exe under wine, once as --check and once as a run whose output goes to files. The
// check's line before its report names the value, the path (the component that failed) and the
// reason, in Windows' own words where the system refused; the run writes that line, once, to
// standard error, and its standard output is the banner and the report alone; a run that ends
// well writes nothing there. Where the Linux build meets the same cause, it says the same, but
// for the form of the path. Runs when YULIRA_WINDOWS_EXE names the cross-built program and
// YULIRA_WINDOWS_HOLD_FILE its helper that holds a file (scripts/windows-tests.sh sets both).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "expected_console.h"
#include "run_program.h"
#include "scratch_mount.h"
#include "snapshot.h"
#include "temp_dir.h"

namespace yulira::testing {
namespace {

namespace fs = std::filesystem;

const char* WindowsExe() { return std::getenv("YULIRA_WINDOWS_EXE"); }
const char* HoldFileExe() { return std::getenv("YULIRA_WINDOWS_HOLD_FILE"); }

// A path as the Windows build names it: wine's drive Z: is the root of the Linux file system.
std::string WindowsForm(const fs::path& path) {
  std::string form = "Z:" + path.string();
  std::replace(form.begin(), form.end(), '/', '\\');
  return form;
}

std::string Replaced(std::string text, std::string_view placeholder, const std::string& by) {
  for (size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + by.size())) {
    text.replace(at, placeholder.size(), by);
  }
  return text;
}

// The lines of a console's output, each without its line end.
std::vector<std::string> LinesOf(const std::string& output, const std::string& line_end) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < output.size();) {
    const size_t end = output.find(line_end, start);
    lines.push_back(output.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + line_end.size();
  }
  return lines;
}

// A reason line without the form of its paths: relative to the run's directory, "/" for "\",
// in small letters (Windows names a path in the case typed, Linux as found).
std::string WithoutPathForm(std::string line, const std::string& run_directory) {
  if (!run_directory.empty()) line = Replaced(line, run_directory + "\\", "");
  std::replace(line.begin(), line.end(), '\\', '/');
  for (char& byte : line) byte = static_cast<char>(std::tolower(static_cast<unsigned char>(byte)));
  return line;
}

struct Situation {
  const char* name;
  std::string config;  // xmas.cfg's bytes; none is written when empty
  int status;
  // The reason line; {dir} stands for the run's directory as Windows names it (no separator at
  // its end).
  std::string message = {};
  std::string argument = "xmas.cfg";
  std::function<void(const fs::path&)> prepare = {};
  // A file (as Windows names it, from the run's directory) that another process holds open,
  // unshared, while both programs run.
  const char* held = nullptr;
  // Only opening the file for writing meets the refusal, and --check opens nothing for writing:
  // it shows the files and ends 0.
  bool check_cannot_tell = false;
  std::string check_warning = {};    // a warning the check gives instead ({dir} as above)
  bool linux_says_the_same = false;  // the Linux build, on the same files, gives the same line
  const char* date_time = kTreeDay;
  bool on_a_full_disk = false;      // the display files on a tmpfs of 16 KiB, one page left
  const char* immutable = nullptr;  // what is made immutable for the runs (wine runs as root)
};

// The summary of a run that ends well on the tree day, under the banner.
const std::string kDayEnded = "There are  17 days left till Christmas.\r\nFinished....\r\n";

std::function<void(const fs::path&)> OldFile(const char* name) {
  return [name](const fs::path& dir) { WriteFileBytes(dir / name, "yesterday's screen"); };
}

// Read-only; wine, run as root here, refuses to open it only when it is immutable as well.
std::function<void(const fs::path&)> ReadOnlyFile(const char* name) {
  return [name](const fs::path& dir) {
    WriteFileBytes(dir / name, "yesterday's screen");
    fs::permissions(dir / name,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  };
}
std::function<void(const fs::path&)> Directory(const char* name) {
  return [name](const fs::path& dir) { fs::create_directories(dir / name); };
}
void Chattr(const char* flag, const fs::path& path) {
  ASSERT_EQ(std::system(("chattr " + std::string(flag) + " " + ShellQuote(path.string())).c_str()),
            0);
}

std::vector<Situation> Situations() {
  const std::string long_name(250, 'd');
  return {
      // Runs that end well.
      {.name = "a WC!3.x file", .config = "B\r\nWC\r\nxmas.bbs\r\n\r\n", .status = 0},
      {.name = "an ANSI pair by Z: paths",
       .config = "B\r\n\r\n{dir}\\out\\xmas.ans\r\n{dir}\\out\\xmas.asc\r\n",
       .status = 0,
       .prepare = Directory("out")},
      {.name = "the device NUL", .config = "B\r\nWC\r\nNUL\r\n\r\n", .status = 0},
      // The clock. (Windows' GetLocalTime cannot fail: a clock that cannot be read is Linux's.)
      {.name = "a clock past the supported years",
       .config = "B\r\nWC\r\nxmas.bbs\r\n\r\n",
       .status = 5,
       .message = "the clock: the date 01-01-2079 is outside 1 January 1753 to 31 December 2078",
       .linux_says_the_same = true,
       .date_time = "2079-01-01 00:00:05"},
      // The configuration.
      {.name = "a missing configuration",
       .config = "",
       .status = 53,
       .message = "the command line: missing.cfg: The system cannot find the file specified.",
       .argument = "missing.cfg"},
      {.name = "a configuration in a missing directory",
       .config = "",
       .status = 76,
       .message = "the command line: nodir\\xmas.cfg: directory nodir does not exist",
       .argument = "nodir\\xmas.cfg",
       .linux_says_the_same = true},
      {.name = "a configuration on a network path that is not there",
       .config = "",
       .status = 76,
       .message = "the command line: \\\\nosuchhost\\share\\xmas.cfg: directory "
                  "\\\\nosuchhost\\share does not exist",
       .argument = "\\\\nosuchhost\\share\\xmas.cfg"},
      {.name = "a configuration on a drive that does not exist",
       .config = "",
       .status = 68,
       .message = "the command line: Q:\\XMAS.CFG: drive Q: does not exist",
       .argument = "Q:\\XMAS.CFG"},
      {.name = "a directory for the configuration",
       .config = "",
       .status = 75,
       .message = "the command line: adir: a directory, not a regular file",
       .argument = "adir",
       .prepare = Directory("adir"),
       .linux_says_the_same = true},
      {.name = "the device NUL for the configuration",
       .config = "",
       .status = 75,
       .message = "the command line: NUL: a device (NUL), not a regular file",
       .argument = "NUL"},
      {.name = "a configuration path longer than Windows takes",
       .config = "",
       .status = 64,
       .message = "the command line: " + std::string(260, 'c') +
                  ": the path is longer than the 259 characters Windows takes",
       .argument = std::string(260, 'c')},
      {.name = "a wildcard for the configuration",
       .config = "",
       .status = 64,
       .message = "the command line: *.cfg: \"*\" cannot be in a file name",
       .argument = "*.cfg",
       .linux_says_the_same = true},
      {.name = "a configuration of three lines",
       .config = "B\r\nWC\r\nxmas.bbs\r\n",
       .status = 62,
       .message = "the command line: xmas.cfg: the file ends after 3 values; a WC!3.x "
                  "configuration needs an empty fourth line",
       .linux_says_the_same = true},
      {.name = "an empty configuration",
       .config = "",
       .status = 62,
       .message = "the command line: xmas.cfg: the file ends after 0 values; it needs four: the "
                  "board's name, the format, the colour file, the plain file",
       .prepare = [](const fs::path& dir) { WriteFileBytes(dir / "xmas.cfg", ""); },
       .linux_says_the_same = true},
      // The display paths as typed.
      {.name = "an empty colour path",
       .config = "B\r\nWC\r\n\r\n\r\n",
       .status = 52,
       .message = "value 3, the colour file: the path is empty",
       .linux_says_the_same = true},
      {.name = "a plain path ending in a separator",
       .config = "B\r\n\r\nxmas.ans\r\nscreens\\\r\n",
       .status = 64,
       .message = "value 4, the plain file: screens\\: ends in a directory separator, so it names "
                  "no file",
       .linux_says_the_same = true},
      {.name = "a wildcard in a display path",
       .config = "B\r\nWC\r\nx*.bbs\r\n\r\n",
       .status = 64,
       .message = "value 3, the colour file: x*.bbs: \"*\" cannot be in a file name",
       .linux_says_the_same = true},
      {.name = "a display path on a drive that does not exist",
       .config = "B\r\nWC\r\nQ:\\WC\\XMAS.BBS\r\n\r\n",
       .status = 68,
       .message = "value 3, the colour file: Q:\\WC\\XMAS.BBS: drive Q: does not exist"},
      {.name = "a display path longer than Windows takes",
       .config = "B\r\nWC\r\n" + std::string(260, 'e') + "\r\n\r\n",
       .status = 64,
       .message = "value 3, the colour file: " + std::string(260, 'e') +
                  ": the path is longer than the 259 characters Windows takes"},
      {.name = "a display path whose full path is longer than Windows takes",
       .config = "B\r\nWC\r\n" + long_name + "\\xmas.bbs\r\n\r\n",
       .status = 64,
       .message = "value 3, the colour file: " + long_name +
                  "\\xmas.bbs: its full path is longer than the 259 characters Windows takes"},
      // Where the display files would be.
      {.name = "a missing directory",
       .config = "B\r\nWC\r\nnodir\\xmas.bbs\r\n\r\n",
       .status = 76,
       .message = "value 3, the colour file: {dir}\\nodir\\xmas.bbs: directory {dir}\\nodir does "
                  "not exist",
       .linux_says_the_same = true},
      {.name = "a missing directory for the plain twin, one down",
       .config = "B\r\n\r\nxmas.ans\r\nscreens\\nodir\\xmas.asc\r\n",
       .status = 76,
       .message = "value 4, the plain file: {dir}\\screens\\nodir\\xmas.asc: directory "
                  "{dir}\\screens\\nodir does not exist",
       .prepare = Directory("screens"),
       .linux_says_the_same = true},
      {.name = "a path through a file",
       .config = "B\r\nWC\r\nafile\\xmas.bbs\r\n\r\n",
       .status = 76,
       .message = "value 3, the colour file: {dir}\\afile\\xmas.bbs: directory {dir}\\afile: not a "
                  "directory",
       .prepare = OldFile("afile"),
       .linux_says_the_same = true},
      {.name = "a network path that is not there",
       .config = "B\r\nWC\r\n\\\\nosuchhost\\share\\xmas.bbs\r\n\r\n",
       .status = 76,
       .message = "value 3, the colour file: \\\\nosuchhost\\share\\xmas.bbs: directory "
                  "\\\\nosuchhost\\share does not exist"},
      // Today's Windows writer opens the directory and gives the system's "Access is denied."
      {.name = "a directory for the colour file",
       .config = "B\r\nWC\r\nscreens\r\n\r\n",
       .status = 75,
       .message = "value 3, the colour file: {dir}\\screens: names a directory, not a file",
       .prepare = Directory("screens"),
       .linux_says_the_same = true},
      {.name = "a directory for the plain file",
       .config = "B\r\n\r\nxmas.ans\r\nscreens\r\n",
       .status = 75,
       .message = "value 4, the plain file: {dir}\\screens: names a directory, not a file",
       .prepare = Directory("screens"),
       .linux_says_the_same = true},
      // Read-only, and immutable: wine, run as root here, refuses to open it only then.
      {.name = "a read-only display file",
       .config = "B\r\nWC\r\nxmas.bbs\r\n\r\n",
       .status = 75,
       .message = "value 3, the colour file: {dir}\\xmas.bbs: Access is denied.",
       .prepare =
           [](const fs::path& dir) {
             WriteFileBytes(dir / "xmas.bbs", "yesterday's screen");
             fs::permissions(dir / "xmas.bbs", fs::perms::owner_read | fs::perms::group_read |
                                                   fs::perms::others_read);
           },
       .immutable = "xmas.bbs"},
      {.name = "a new file where the directory takes none",
       .config = "B\r\nWC\r\nscreens\\xmas.bbs\r\n\r\n",
       .status = 75,
       .message = "value 3, the colour file: {dir}\\screens\\xmas.bbs: a new file in "
                  "{dir}\\screens\\: Access is denied.",
       .prepare = Directory("screens"),
       .check_cannot_tell = true,
       .immutable = "screens"},
      {.name = "a display file another process holds unshared",
       .config = "B\r\nWC\r\nxmas.bbs\r\n\r\n",
       .status = 70,
       .message = "value 3, the colour file: {dir}\\xmas.bbs: another program had it open for 60 "
                  "s (a board showing it?), so it could not be replaced: the old file is kept, "
                  "and the next run tries again",
       .prepare = OldFile("xmas.bbs"),
       .held = "xmas.bbs",
       .check_cannot_tell = true},
      // The run waits 10 s for the directory's lock file before it gives up.
      {.name = "a display directory another process holds",
       .config = "B\r\nWC\r\nxmas.bbs\r\n\r\n",
       .status = 70,
       .message = "value 3, the colour file: {dir}\\xmas.bbs: another process has held {dir} for "
                  "10 s",
       .held = ".yulira.lock",
       .check_cannot_tell = true,
       .check_warning = "another process holds {dir} now (by {dir}\\.yulira.lock): a run waits "
                        "up to 10 s for it, then ends with error 70"},
      {.name = "a full disk under the plain twin",
       .config = "B\r\n\r\ndisk\\xmas.ans\r\ndisk\\xmas.asc\r\n",
       .status = 61,
       .message = "value 4, the plain file: {dir}\\disk\\xmas.asc: writing: There is not enough "
                  "space on the disk.",
       .check_cannot_tell = true,
       .on_a_full_disk = true},
      // Names of one file, and the configuration among them.
      {.name = "the configuration as the colour file",
       .config = "B\r\nWC\r\nXMAS.CFG\r\n\r\n",
       .status = 55,
       .message = "value 3, the colour file: {dir}\\XMAS.CFG: is the configuration file itself",
       .linux_says_the_same = true},
      {.name = "the configuration by a hard link as the plain twin",
       .config = "B\r\n\r\nxmas.ans\r\nother.cfg\r\n",
       .status = 55,
       .message = "value 4, the plain file: {dir}\\other.cfg: is the configuration file itself",
       .prepare =
           [](const fs::path& dir) { fs::create_hard_link(dir / "xmas.cfg", dir / "other.cfg"); },
       .linux_says_the_same = true},
      {.name = "the ANSI pair in two cases",
       .config = "B\r\n\r\nxmas.ans\r\nXMAS.ANS\r\n",
       .status = 55,
       .message = "value 4, the plain file: {dir}\\XMAS.ANS: both ANSI paths name one file",
       .linux_says_the_same = true},
      {.name = "the ANSI pair by way of ..",
       .config = "B\r\n\r\nsub\\..\\xmas.ans\r\nxmas.ans\r\n",
       .status = 55,
       .message = "value 4, the plain file: {dir}\\xmas.ans: both ANSI paths name one file",
       .prepare = Directory("sub"),
       .linux_says_the_same = true},
      {.name = "the plain twin a hard link of the ANSI file",
       .config = "B\r\n\r\nxmas.ans\r\nxmas.asc\r\n",
       .status = 55,
       .message = "value 4, the plain file: {dir}\\xmas.asc: both ANSI paths name one file",
       .prepare =
           [](const fs::path& dir) {
             WriteFileBytes(dir / "xmas.ans", "yesterday's screen");
             fs::create_hard_link(dir / "xmas.ans", dir / "xmas.asc");
           },
       .linux_says_the_same = true},
      // The order of the rules, where two refuse the same pair: each file's own first.
      {.name = "both ANSI paths one directory",
       .config = "B\r\n\r\nscreens\r\nSCREENS\r\n",
       .status = 75,
       .message = "value 3, the colour file: {dir}\\screens: names a directory, not a file",
       .prepare = Directory("screens"),
       .linux_says_the_same = true},
      {.name = "both ANSI paths the configuration",
       .config = "B\r\n\r\nxmas.cfg\r\nXMAS.CFG\r\n",
       .status = 55,
       .message = "value 3, the colour file: {dir}\\xmas.cfg: is the configuration file itself",
       .linux_says_the_same = true},
      // Two files, more than one thing wrong: every place is found before any file is opened,
      // and every file opened before any new one is made.
      {.name = "a read-only ANSI file, and a twin in a missing directory",
       .config = "B\r\n\r\nxmas.ans\r\nnodir\\xmas.asc\r\n",
       .status = 76,
       .message = "value 4, the plain file: {dir}\\nodir\\xmas.asc: directory {dir}\\nodir does "
                  "not exist",
       .prepare = ReadOnlyFile("xmas.ans"),
       .linux_says_the_same = true,
       .immutable = "xmas.ans"},
      {.name = "a read-only ANSI file, and a directory as the twin",
       .config = "B\r\n\r\nxmas.ans\r\nscreens\r\n",
       .status = 75,
       .message = "value 4, the plain file: {dir}\\screens: names a directory, not a file",
       .prepare =
           [](const fs::path& dir) {
             ReadOnlyFile("xmas.ans")(dir);
             Directory("screens")(dir);
           },
       .linux_says_the_same = true,
       .immutable = "xmas.ans"},
      {.name = "a new ANSI file, and a read-only twin",
       .config = "B\r\n\r\nxmas.ans\r\nxmas.asc\r\n",
       .status = 75,
       .message = "value 4, the plain file: {dir}\\xmas.asc: Access is denied.",
       .prepare = ReadOnlyFile("xmas.asc"),
       .immutable = "xmas.asc"},
      {.name = "both ANSI paths in a missing directory",
       .config = "B\r\n\r\nnodir\\xmas.ans\r\nNODIR\\XMAS.ANS\r\n",
       .status = 76,
       .message = "value 3, the colour file: {dir}\\nodir\\xmas.ans: directory {dir}\\nodir does "
                  "not exist",
       .linux_says_the_same = true},
  };
}

// Another process that holds a file of the run's directory open without sharing it, from its
// start until the end of the test.
class HeldFile {
 public:
  // `environment`: the command that gives wine its prefix, before the helper's own.
  HeldFile(const std::string& environment, const fs::path& dir, const char* name) {
    // The shell that notes its process id becomes the helper's process, which wine runs the
    // program in.
    const std::string command = "cd " + ShellQuote(dir.string()) + " && (" + environment +
                                " sh -c 'echo $$ > \"$0\"; exec wine \"$1\" \"$2\" 90' " +
                                ShellQuote(PidFile().string()) + " " + ShellQuote(HoldFileExe()) +
                                " " + ShellQuote(name) + " > " +
                                ShellQuote((scratch_ / "held").string()) + " 2>&1 &)";
    // A helper that wine did not start (its process gone, nothing said) is started again.
    for (int attempt = 1; attempt <= 3 && !Held(); ++attempt) {
      fs::remove(PidFile());
      EXPECT_EQ(std::system(command.c_str()), 0);
      for (int wait = 0; wait < 300 && !Held() && (wait < 10 || Running()); ++wait) {
        usleep(100000);
      }
    }
  }
  ~HeldFile() {
    if (const std::optional<pid_t> pid = Pid()) kill(*pid, SIGKILL);
  }
  bool Held() const {
    return fs::exists(scratch_ / "held") && ReadFileBytes(scratch_ / "held").starts_with("held");
  }

 private:
  fs::path PidFile() const { return scratch_ / "pid"; }
  std::optional<pid_t> Pid() const {
    if (!fs::exists(PidFile())) return std::nullopt;
    const std::string text = ReadFileBytes(PidFile());
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return std::nullopt;
    return static_cast<pid_t>(std::stol(text));
  }
  bool Running() const {
    const std::optional<pid_t> pid = Pid();
    return pid && kill(*pid, 0) == 0;
  }
  TempDir scratch_;
};

class WindowsErrors : public ::testing::Test {
 protected:
  // wine in a prefix of the suite's own, its server kept up: each run then starts in well under
  // a second, and no other wine user shares the server.
  static void SetUpTestSuite() {
    if (WindowsExe() == nullptr) return;
    prefix_ = new TempDir;
    const std::string command = Wine() + " wineboot --init > /dev/null 2>&1 && " + Wine() +
                                " wineserver -w && " + Wine() + " wineserver -p";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  static void TearDownTestSuite() {
    if (prefix_ == nullptr) return;
    EXPECT_EQ(std::system((Wine() + " wineserver -k").c_str()), 0);
    delete prefix_;
    prefix_ = nullptr;
  }
  static std::string Wine() {
    return "env WINEPREFIX=" + ShellQuote((*prefix_ / "wine").string()) + " WINEDEBUG=-all";
  }

  void SetUp() override {
    if (WindowsExe() == nullptr || HoldFileExe() == nullptr) {
      GTEST_SKIP()
          << "needs the Windows build and wine (YULIRA_WINDOWS_EXE, YULIRA_WINDOWS_HOLD_FILE: "
             "scripts/windows-tests.sh runs it)";
    }
  }

  // The Windows build in `dir`. A run that wine never started (on a loaded machine it sometimes
  // fails to: no output at all, where the program always writes a line first) is tried again.
  static RunResult RunWindows(const fs::path& dir, const char* date_time,
                              std::vector<std::string> arguments) {
    RunOptions options;
    options.date_time = date_time;
    options.working_directory = dir.string();
    // Past the 60 s a run waits for a program that holds a display file.
    options.command_prefix = Wine() + " timeout -s KILL 120";
    options.command = {"wine", WindowsExe()};
    options.arguments = std::move(arguments);
    RunResult result;
    for (int attempt = 1; attempt <= 3; ++attempt) {
      result = RunYulira(options);
      if (!result.output.empty()) break;
      std::cerr << "wine did not start the program (status " << result.exit_status << ")\n";
    }
    return result;
  }

  static TempDir* prefix_;
};
TempDir* WindowsErrors::prefix_ = nullptr;

// The reason line a failed --check shows before its report, or "" when it did not fail so.
std::string ReasonLineOf(const std::string& output, const std::string& line_end) {
  const std::vector<std::string> lines = LinesOf(output, line_end);
  if (lines.size() < 2 || !lines.back().starts_with("Error : ")) return "";
  return lines[lines.size() - 2];
}

TEST_F(WindowsErrors, EachSaysItsValuePathAndReasonInCheckAndOnceOnStandardError) {
  const bool root = geteuid() == 0;
  for (const Situation& situation : Situations()) {
    // Immutable flags and mounts are root's.
    if ((situation.immutable != nullptr || situation.on_a_full_disk) && !root) continue;
    SCOPED_TRACE(situation.name);
    TempDir dir;
    const std::string windows_dir = WindowsForm(dir.Path());
    const std::string number = std::to_string(situation.status);
    if (!situation.config.empty()) {
      WriteFileBytes(dir / "xmas.cfg", Replaced(situation.config, "{dir}", windows_dir));
    }
    std::optional<ScratchMount> disk;
    if (situation.on_a_full_disk) {
      disk.emplace(dir / "disk", "size=16k");
      ASSERT_TRUE(disk->Mounted());
      WriteFileBytes(dir / "disk" / "xmas.ans", "yesterday's screen");
      WriteFileBytes(dir / "disk" / "xmas.asc", "yesterday's text");
      WriteFileBytes(dir / "disk" / "filler", "a page");
    }
    if (situation.prepare) situation.prepare(dir.Path());
    if (situation.immutable != nullptr) Chattr("+i", dir / situation.immutable);
    std::optional<HeldFile> held;
    if (situation.held != nullptr) {
      held.emplace(Wine(), dir.Path(), situation.held);
      ASSERT_TRUE(held->Held()) << "the helper did not hold " << situation.held;
    }
    const std::string message = Replaced(situation.message, "{dir}", windows_dir);

    const auto before = Snapshot(dir.Path());
    const RunResult check =
        RunWindows(dir.Path(), situation.date_time, {"--check", situation.argument});
    EXPECT_EQ(Snapshot(dir.Path()), before) << "the check changed a file";
    EXPECT_EQ(check.error_output, "");
    if (situation.status == 0 || situation.check_cannot_tell) {
      EXPECT_EQ(check.exit_status, 0) << check.output;
      EXPECT_TRUE(check.output.ends_with("\r\nconfiguration OK\r\n")) << check.output;
      const std::string warning = Replaced(situation.check_warning, "{dir}", windows_dir);
      if (!warning.empty()) {
        EXPECT_NE(check.output.find("\r\nwarning: " + warning + "\r\n"), std::string::npos)
            << check.output;
      }
    } else {
      EXPECT_EQ(check.exit_status, situation.status) << check.output;
      EXPECT_EQ(ReasonLineOf(check.output, "\r\n"), message) << check.output;
      EXPECT_TRUE(check.output.ends_with("\r\nError : " + number + " \r\n")) << check.output;
    }

    const RunResult run = RunWindows(dir.Path(), situation.date_time, {situation.argument});
    const int status = situation.status;
    const std::string& reason = message;
    EXPECT_EQ(run.exit_status, status);
    if (status == 0) {
      EXPECT_EQ(run.output, RedirectedBanner() + kDayEnded);
      EXPECT_EQ(run.error_output, "");
    } else {
      EXPECT_EQ(run.output, RedirectedBanner() + "Error : " + std::to_string(status) + " \r\n");
      // One line, as cron's mail shows it, and the check's own.
      EXPECT_EQ(run.error_output,
                "yulira: " + reason + " (error " + std::to_string(status) + ")\r\n");
    }
    held.reset();
    if (situation.immutable != nullptr) Chattr("-i", dir / situation.immutable);

    if (situation.linux_says_the_same) {
      TempDir linux_dir;
      // Not sticky, as a board's directory is not: a root run trusts a linked configuration there.
      fs::permissions(linux_dir.Path(), static_cast<fs::perms>(0755));
      if (!situation.config.empty()) {
        WriteFileBytes(linux_dir / "xmas.cfg", Replaced(situation.config, "{dir}", "."));
      }
      if (situation.prepare) situation.prepare(linux_dir.Path());
      RunOptions options;
      options.date_time = situation.date_time;
      options.working_directory = linux_dir.Path().string();
      options.arguments = {"--check", situation.argument};
      const RunResult linux_check = RunYulira(options);
      EXPECT_EQ(linux_check.exit_status, situation.status) << linux_check.output;
      EXPECT_EQ(WithoutPathForm(ReasonLineOf(linux_check.output, "\n"), ""),
                WithoutPathForm(ReasonLineOf(check.output, "\r\n"), windows_dir))
          << "Linux: " << linux_check.output;
    }
  }
}

}  // namespace
}  // namespace yulira::testing
