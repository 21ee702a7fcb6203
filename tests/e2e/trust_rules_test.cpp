// Whom and what a run trusts, watched from outside through the real program: as root, only a
// configuration that root alone could have written and put there, and no ".." after a
// directory that another user could move; for every user, a link in a shared sticky directory
// only when the run's user or the directory's owner made it. Every display path is checked
// before any file is made, a configuration that never ends is not read for ever, and a display
// file under another program's read lease is waited for.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "display_fixture.h"
#include "run_program.h"
#include "temp_dir.h"
#include "user_shown.h"

namespace yulira::testing {
namespace {

namespace fs = std::filesystem;

// A run that hangs is ended after this many seconds and fails its test instead of stalling it.
const std::string kRunTimeLimit = "timeout -s KILL 60 ";

constexpr uid_t kRoot = 0;
const uid_t kBoard = kBoardUser;   // the user RunAsNobody runs the program as
const uid_t kOther = kOtherUser;   // a user who is neither root nor the run's
const gid_t kOtherGroup = kOther;  // a group no account holds either
constexpr int kNoLink = -1;

struct Ownership {
  uid_t owner;
  gid_t group;
  mode_t mode;
};
// Directories: root's; root's, that root's group, another group or anyone may write; another
// user's; sticky ones, root's, root's that another group may write, and another user's.
const Ownership kRootDir = {kRoot, 0, 0755};
const Ownership kRootGroupDir = {kRoot, 0, 0775};
const Ownership kGroupDir = {kRoot, kOtherGroup, 0775};
const Ownership kOpenDir = {kRoot, 0, 0777};
const Ownership kUserDir = {kOther, 0, 0755};
const Ownership kSticky = {kRoot, 0, 01777};
const Ownership kGroupSticky = {kRoot, kOtherGroup, 01775};
const Ownership kUserSticky = {kOther, 0, 01777};
// Files, in the same way; a group may also only read.
const Ownership kRootFile = {kRoot, 0, 0644};
const Ownership kRootGroupFile = {kRoot, 0, 0664};
const Ownership kGroupReadFile = {kRoot, kOtherGroup, 0640};
const Ownership kGroupFile = {kRoot, kOtherGroup, 0664};
const Ownership kOpenFile = {kRoot, 0, 0646};
const Ownership kUserFile = {kOther, 0, 0644};
const Ownership kUserReadOnlyFile = {kOther, 0, 0444};

void Own(const fs::path& path, const Ownership& ownership) {
  // The mode after the owner: a change of owner clears set-id bits.
  if (lchown(path.c_str(), ownership.owner, ownership.group) != 0 ||
      chmod(path.c_str(), ownership.mode) != 0) {
    throw std::runtime_error("cannot set the owner and mode of " + path.string());
  }
}

void OwnLink(const fs::path& link, uid_t owner) {
  if (lchown(link.c_str(), owner, 0) != 0)
    throw std::runtime_error("cannot lchown " + link.string());
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class WhatARunTrusts : public DisplayDirTest {
 protected:
  RunResult RunLimited(const std::string& config = "xmas.cfg", bool as_board_user = false,
                       const std::string& prefix = "") {
    return Run(kTreeDay, kRunTimeLimit + prefix, config, as_board_user);
  }
  // strace before the program (and before the change of user), its trace in a directory of its
  // own. The sanitizer build's leak checker cannot work under a tracer.
  std::string Traced(const std::string& options) {
    return "env ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -qq -o " +
           ShellQuote((trace_dir / "trace").string()) + " " + options + " ";
  }
  std::vector<std::string> TraceLines() {
    std::vector<std::string> lines;
    std::istringstream trace(ReadFileBytes(trace_dir / "trace"));
    for (std::string line; std::getline(trace, line);) lines.push_back(line);
    return lines;
  }
  TempDir trace_dir;
};

constexpr const char* kNeedsRoot =
    "needs root, to give files to other users and to run the program as root (CI runs as root)";

// --- The configuration of a root run -----------------------------------------------------------

TEST_F(WhatARunTrusts, AsRootOnlyAConfigurationThatRootAloneControlsIsRead) {
  if (geteuid() != 0) GTEST_SKIP() << kNeedsRoot;
  // The configuration is outer/inner/xmas.cfg, or a link beside it; the display file is beside
  // the test's directory's other files.
  const struct {
    const char* name;
    Ownership outer;
    Ownership inner;
    Ownership config;
    int link_owner;  // kNoLink: the configuration named itself
    int expected;
  } cases[] = {
      {"root's alone", kRootDir, kRootDir, kRootFile, kNoLink, 0},
      {"root's group may write it", kRootDir, kRootDir, kRootGroupFile, kNoLink, 0},
      {"another group may read it", kRootDir, kRootDir, kGroupReadFile, kNoLink, 0},
      {"another user's", kRootDir, kRootDir, kUserFile, kNoLink, 75},
      {"another user's, read-only", kRootDir, kRootDir, kUserReadOnlyFile, kNoLink, 75},
      {"another group may write it", kRootDir, kRootDir, kGroupFile, kNoLink, 75},
      {"others may write it", kRootDir, kRootDir, kOpenFile, kNoLink, 75},
      {"in another user's directory", kRootDir, kUserDir, kRootFile, kNoLink, 75},
      {"in a directory root's group may write", kRootDir, kRootGroupDir, kRootFile, kNoLink, 0},
      {"in a directory another group may write", kRootDir, kGroupDir, kRootFile, kNoLink, 75},
      {"in a directory others may write", kRootDir, kOpenDir, kRootFile, kNoLink, 75},
      {"below another user's directory", kUserDir, kRootDir, kRootFile, kNoLink, 75},
      {"below one another group may write", kGroupDir, kRootDir, kRootFile, kNoLink, 75},
      {"in root's sticky directory", kRootDir, kSticky, kRootFile, kNoLink, 0},
      {"in root's sticky one another group may write", kRootDir, kGroupSticky, kRootFile, kNoLink,
       0},
      {"in root's directory in root's sticky one", kSticky, kRootDir, kRootFile, kNoLink, 0},
      {"another user's, in root's sticky directory", kRootDir, kSticky, kUserFile, kNoLink, 75},
      {"in another user's sticky directory", kRootDir, kUserSticky, kRootFile, kNoLink, 75},
      {"in another user's directory in root's sticky one", kSticky, kUserDir, kRootFile, kNoLink,
       75},
      {"through root's link", kRootDir, kRootDir, kRootFile, kRoot, 0},
      {"through another user's link", kRootDir, kRootDir, kRootFile, static_cast<int>(kOther), 75},
  };
  const fs::path display = dir / "xmas.bbs";
  for (const auto& c : cases) {
    fs::remove_all(dir / "outer");
    fs::remove(display);
    fs::create_directories(dir / "outer" / "inner");
    Configure("Test Board BBS", "WC", display.string(), "", "outer/inner/xmas.cfg");
    std::string config = "outer/inner/xmas.cfg";
    if (c.link_owner != kNoLink) {
      fs::create_symlink("xmas.cfg", dir / "outer" / "inner" / "link.cfg");
      OwnLink(dir / "outer" / "inner" / "link.cfg", static_cast<uid_t>(c.link_owner));
      config = "outer/inner/link.cfg";
    }
    Own(dir / "outer" / "inner" / "xmas.cfg", c.config);
    Own(dir / "outer" / "inner", c.inner);
    Own(dir / "outer", c.outer);
    const RunResult result = RunLimited(config, false, Traced("-y -e trace=read,pread64"));
    // Whether a byte of the configuration was read: strace names each descriptor's file.
    bool config_read = false;
    for (const std::string& line : TraceLines()) {
      if (line.find("xmas.cfg>") != std::string::npos) config_read = true;
    }
    if (c.expected == 0) {
      EXPECT_EQ(result.exit_status, 0) << c.name << "\n" << result.output;
      EXPECT_EQ(ReadFileBytes(display), Golden("wc-tree-17.bbs")) << c.name;
      EXPECT_TRUE(config_read) << c.name;  // the trace would show a read
    } else {
      ExpectError(result, c.expected);
      EXPECT_FALSE(fs::exists(display)) << c.name;
      EXPECT_EQ(Entries(), 1u) << c.name;  // nothing beside "outer"
      EXPECT_FALSE(config_read) << c.name << ": refused only after it was read";
    }
  }
}

TEST_F(WhatARunTrusts, TheBoardsUserReadsItsOwnConfiguration) {
  if (geteuid() != 0) GTEST_SKIP() << kNeedsRoot;
  // The rule is root's: a run as the board's user reads what that user owns and its group may
  // write, in a directory the user owns.
  fs::create_directories(dir / "board");
  Configure("Test Board BBS", "WC", (dir / "xmas.bbs").string(), "", "board/xmas.cfg");
  Own(dir / "board" / "xmas.cfg", {kBoard, kOtherGroup, 0664});
  Own(dir / "board", {kBoard, kOtherGroup, 0775});
  EXPECT_EQ(RunLimited("board/xmas.cfg", true).exit_status, 0);
  EXPECT_EQ(File("xmas.bbs"), Golden("wc-tree-17.bbs"));
}

// --- Links in shared sticky directories, for every user ----------------------------------------

TEST_F(WhatARunTrusts, InASharedDirectoryOnlyTheRunsRootsOrTheStickyOwnersLinksAreFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << kNeedsRoot;
  // The board's user runs the program. In "shared" someone planted links to the board's own
  // users.dat, to the board's directory and to the configuration.
  enum Path { kFileLink, kDirectoryLink, kPairsPlainFile, kConfigLink };
  const struct {
    const char* name;
    Ownership shared;
    uid_t link_owner;
    Path path;
    int expected;
  } cases[] = {
      {"root's /tmp, another user's link", kSticky, kOther, kFileLink, 75},
      {"root's /tmp, another user's link to a directory", kSticky, kOther, kDirectoryLink, 75},
      {"root's /tmp, another user's link as the plain file", kSticky, kOther, kPairsPlainFile, 75},
      {"root's /tmp, another user's link to the configuration", kSticky, kOther, kConfigLink, 75},
      {"root's /tmp, the run's own link", kSticky, kBoard, kFileLink, 0},
      {"root's /tmp, the run's own link to a directory", kSticky, kBoard, kDirectoryLink, 0},
      {"root's /tmp, the run's own link as the plain file", kSticky, kBoard, kPairsPlainFile, 0},
      {"root's /tmp, the run's own link to the configuration", kSticky, kBoard, kConfigLink, 0},
      {"root's /tmp, root's link", kSticky, kRoot, kFileLink, 0},
      // Where another user may add names, that user's links are refused too, sticky or not.
      {"another user's sticky directory, that user's link", kUserSticky, kOther, kFileLink, 75},
      {"another user's sticky directory, root's link", kUserSticky, kRoot, kFileLink, 75},
      {"world-writable, not sticky", kOpenDir, kOther, kFileLink, 75},
      {"world-writable, not sticky, root's link", kOpenDir, kRoot, kFileLink, 0},
      {"sticky, writable by a group only", kGroupSticky, kOther, kFileLink, 75},
      {"sticky, writable by a group only, the run's own link", kGroupSticky, kBoard, kFileLink, 0},
  };
  const std::string users = "the board's users";
  for (const auto& c : cases) {
    fs::remove_all(dir / "home");
    fs::remove_all(dir / "shared");
    fs::remove(dir / "xmas.ans");
    fs::create_directories(dir / "home");
    WriteFileBytes(dir / "home" / "users.dat", users);
    Own(dir / "home" / "users.dat", {kBoard, kOtherGroup, 0644});
    Own(dir / "home", {kBoard, kOtherGroup, 0755});
    fs::create_directories(dir / "shared");
    fs::create_symlink(dir / "home" / "users.dat", dir / "shared" / "xmas.bbs");
    fs::create_symlink(dir / "home", dir / "shared" / "board");
    fs::create_symlink(dir / "xmas.cfg", dir / "shared" / "xmas.cfg");
    for (const char* link : {"xmas.bbs", "board", "xmas.cfg"}) {
      OwnLink(dir / "shared" / link, c.link_owner);
    }
    Own(dir / "shared", c.shared);
    std::string config = "xmas.cfg";
    std::string expected = Golden("wc-tree-17.bbs");
    switch (c.path) {
      case kFileLink:
        Configure("Test Board BBS", "WC", "shared/xmas.bbs", "");
        break;
      case kDirectoryLink:
        Configure("Test Board BBS", "WC", "shared/board/users.dat", "");
        break;
      case kPairsPlainFile:
        Configure("Test Board BBS", "", "xmas.ans", "shared/xmas.bbs");
        expected = Golden("plain-tree-17.asc");
        break;
      case kConfigLink:
        Configure("Test Board BBS", "WC", "home/users.dat", "");
        config = "shared/xmas.cfg";
        break;
    }
    const RunResult result = RunLimited(config, true);
    if (c.expected == 0) {
      EXPECT_EQ(result.exit_status, 0) << c.name << "\n" << result.output;
      EXPECT_EQ(File("home/users.dat"), expected) << c.name;
      if (c.path == kPairsPlainFile) {
        EXPECT_EQ(File("xmas.ans"), Golden("ansi-tree-17.ans")) << c.name;
      }
    } else {
      ExpectError(result, c.expected);
      EXPECT_EQ(File("home/users.dat"), users) << c.name;
      EXPECT_FALSE(fs::exists(dir / "xmas.ans")) << c.name;
    }
    EXPECT_EQ(Entries(dir / "home"), 1u) << c.name;
    EXPECT_EQ(Entries(dir / "shared"), 3u) << c.name;
    EXPECT_TRUE(fs::is_symlink(dir / "shared" / "xmas.bbs")) << c.name;
  }
}

// --- Links a group member plants in the board's own directory -------------------------------

// The board's display directory that its group (or anyone) may write: a member of the group, a
// user of its own, plants xmas.bbs as a link into the board's private directory, to a file there
// or to a name not yet made. The board's run and its --check refuse the link alike; the board's
// own link there is followed.
TEST_F(WhatARunTrusts, AGroupMembersLinkInTheBoardsSharedDirectoryIsRefusedByRunAndCheck) {
  if (geteuid() != 0) GTEST_SKIP() << kNeedsRoot;
  const gid_t kMembers = kOther;  // the group the board shares with the other user
  const std::string precious = "the board's own private data\n";
  const struct {
    const char* name;
    mode_t mode;
    uid_t planter;
    const char* target;  // in the board's private directory
  } cases[] = {
      {"775, a member's link to a private file", 0775, kOther, "precious"},
      {"775, a member's dangling link", 0775, kOther, "new"},
      {"777, a member's link to a private file", 0777, kOther, "precious"},
      {"777, a member's dangling link", 0777, kOther, "new"},
      {"775, the board's own link", 0775, kBoard, "precious"},
      {"777, the board's own link", 0777, kBoard, "precious"},
  };
  fs::permissions(dir.Path(), static_cast<fs::perms>(0755));
  Configure("Test Board BBS", "WC", (dir / "disp" / "xmas.bbs").string(), "");
  for (const auto& c : cases) {
    fs::remove_all(dir / "private");
    fs::remove_all(dir / "disp");
    fs::create_directories(dir / "private");
    WriteFileBytes(dir / "private" / "precious", precious);
    Own(dir / "private" / "precious", {kBoard, kBoard, 0600});
    Own(dir / "private", {kBoard, kBoard, 0700});
    fs::create_directories(dir / "disp");
    Own(dir / "disp", {kBoard, kMembers, c.mode});
    // Planted as the planter, with the rights it has there: the group's or anyone's.
    const std::string plant = "setpriv --reuid=" + std::to_string(c.planter) +
                              " --regid=" + std::to_string(c.planter) +
                              " --groups=" + std::to_string(kMembers) + " -- ln -s " +
                              ShellQuote((dir / "private" / c.target).string()) + " " +
                              ShellQuote((dir / "disp" / "xmas.bbs").string());
    ASSERT_EQ(std::system(plant.c_str()), 0) << c.name;
    struct stat link;
    ASSERT_EQ(lstat((dir / "disp" / "xmas.bbs").c_str(), &link), 0) << c.name;
    ASSERT_EQ(link.st_uid, c.planter) << c.name;

    RunOptions check;
    check.arguments = {"--check", "xmas.cfg"};
    check.working_directory = dir.Path().string();
    check.as_unprivileged_user = true;
    const RunResult checked = RunYulira(check);
    const RunResult run = RunLimited("xmas.cfg", true);
    if (c.planter == kBoard) {
      EXPECT_EQ(checked.exit_status, 0) << c.name << "\n" << checked.output;
      EXPECT_EQ(run.exit_status, 0) << c.name << "\n" << run.error_output;
      EXPECT_EQ(File("private/precious"), Golden("wc-tree-17.bbs")) << c.name;
      continue;
    }
    const std::string reason = "link " + (dir / "disp" / "xmas.bbs").string() + " is owned by " +
                               UserShown(kOther) +
                               " in a directory another user controls (may be written by ";
    EXPECT_EQ(checked.exit_status, 75) << c.name << "\n" << checked.output;
    EXPECT_NE(checked.output.find(reason), std::string::npos) << c.name << "\n" << checked.output;
    ExpectError(run, 75);
    EXPECT_NE(run.error_output.find(reason), std::string::npos) << c.name << "\n"
                                                                << run.error_output;
    EXPECT_EQ(File("private/precious"), precious) << c.name;
    EXPECT_EQ(Entries(dir / "private"), 1u) << c.name;
    EXPECT_EQ(Entries(dir / "disp"), 1u) << c.name;
    EXPECT_TRUE(fs::is_symlink(dir / "disp" / "xmas.bbs")) << c.name;
  }
}

// The same layout with a group member's FIFO at the ANSI file's name: written into, it would
// hold the run for ever beside a reader that never reads, or feed the member's reader while the
// board's callers see nothing. The run and the check refuse it alike, at once, as the board's user
// and as root, and the reader there never gets a byte; the board's own FIFO in its own directory
// is still written, and the check names it as one.
TEST_F(WhatARunTrusts, AGroupMembersFifoInTheBoardsSharedDirectoryIsNeverWritten) {
  if (geteuid() != 0) GTEST_SKIP() << kNeedsRoot;
  const gid_t kMembers = kOther;
  fs::permissions(dir.Path(), static_cast<fs::perms>(0755));
  const auto read_all = [](int reader) {
    std::string received;
    char buffer[4096];
    for (ssize_t count; (count = read(reader, buffer, sizeof buffer)) > 0;) {
      received.append(buffer, static_cast<size_t>(count));
    }
    return received;
  };
  for (const bool with_reader : {true, false}) {
    for (const bool as_board_user : {true, false}) {
      const std::string context = std::string(as_board_user ? "the board's" : "root's") +
                                  (with_reader ? " run, a reader there" : " run, no reader");
      fs::remove_all(dir / "shared");
      fs::create_directory(dir / "shared");
      const fs::path fifo = dir / "shared" / "xmas.ans";
      ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
      Own(fifo, {kOther, kMembers, 0666});
      WriteFileBytes(dir / "shared" / "xmas.asc", "old plain");
      Own(dir / "shared" / "xmas.asc", {kBoard, kBoard, 0644});
      Own(dir / "shared", {kBoard, kMembers, 02775});
      Configure("Test Board BBS", "", "shared/xmas.ans", "shared/xmas.asc");
      // The member's reader, there before the run: an open for writing would succeed at once.
      const int reader = with_reader ? open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
      ASSERT_TRUE(!with_reader || reader >= 0) << context;
      const std::string controlled = as_board_user
                                         ? "may be written by group " + GroupShown(kMembers)
                                         : "owned by " + UserShown(kBoard);
      const std::string message =
          "value 3, the colour file: shared/xmas.ans: a FIFO owned by " + UserShown(kOther) +
          " in a directory another user controls (" + controlled +
          "), where only FIFOs and devices of the run's user or of root are written";
      const auto start = std::chrono::steady_clock::now();
      RunOptions check;
      check.arguments = {"--check", "xmas.cfg"};
      check.working_directory = dir.Path().string();
      check.command_prefix = kRunTimeLimit;
      check.as_unprivileged_user = as_board_user;
      const RunResult checked = RunYulira(check);
      EXPECT_EQ(checked.exit_status, 75) << context << "\n" << checked.output;
      EXPECT_TRUE(checked.output.ends_with("\n" + message + "\nError : 75 \n")) << context << "\n"
                                                                                << checked.output;
      ExpectReason(RunLimited("xmas.cfg", as_board_user), 75, message);
      EXPECT_LT(SecondsSince(start), 10.0) << context;
      if (reader >= 0) {
        EXPECT_EQ(read_all(reader).size(), 0u) << context << ": bytes the member's reader got";
        close(reader);
      }
      struct stat status;
      ASSERT_EQ(lstat(fifo.c_str(), &status), 0) << context;
      EXPECT_TRUE(S_ISFIFO(status.st_mode)) << context;
      EXPECT_EQ(File("shared/xmas.asc"), "old plain") << context;
      EXPECT_EQ(Entries(dir / "shared"), 2u) << context;
    }
  }

  // The board's own FIFO in its own directory, beside a reader of the board's: written whole.
  fs::remove_all(dir / "own");
  fs::create_directory(dir / "own");
  const fs::path fifo = dir / "own" / "xmas.ans";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  Own(fifo, {kBoard, kBoard, 0644});
  Own(dir / "own", {kBoard, kBoard, 0755});
  Configure("Test Board BBS", "", "own/xmas.ans", "own/xmas.asc");
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  RunOptions check;
  check.arguments = {"--check", "xmas.cfg"};
  check.working_directory = dir.Path().string();
  check.command_prefix = kRunTimeLimit;
  check.as_unprivileged_user = true;
  const RunResult checked = RunYulira(check);
  EXPECT_EQ(checked.exit_status, 0) << checked.output;
  // The path shown whole, as the run writes it: without links.
  EXPECT_NE(
      checked.output.find("ANSI file: " + (fs::canonical(dir.Path()) / "own/xmas.ans").string() +
                          " (a FIFO: the run writes into it and waits for a reader)"),
      std::string::npos)
      << checked.output;
  const RunResult run = RunLimited("xmas.cfg", true);
  EXPECT_EQ(run.exit_status, 0) << run.error_output;
  EXPECT_TRUE(read_all(reader) == Golden("ansi-tree-17.ans"));
  close(reader);
  EXPECT_EQ(File("own/xmas.asc"), Golden("plain-tree-17.asc"));
}

// --- ".." in a root run ------------------------------------------------------------------------

TEST_F(WhatARunTrusts, AsRootDotDotIsTakenOnlyWhereNoOtherUserCouldHaveMovedTheWay) {
  if (geteuid() != 0) GTEST_SKIP() << kNeedsRoot;
  // The display path is a/b/../xmas.bbs: whoever may move b out of a, or another directory in
  // its place, decides where ".." leads.
  const struct {
    const char* name;
    Ownership a;
    uid_t b_owner;
    int expected;
  } cases[] = {
      {"root's", kRootDir, kRoot, 0},
      {"root's, root's group may write", kRootGroupDir, kRoot, 0},
      {"root's, another group may write", kGroupDir, kRoot, 75},
      {"root's, others may write", {kRoot, 0, 0757}, kRoot, 75},
      {"another user's", kUserDir, kRoot, 75},
      {"another user's, read-only", {kOther, 0, 0555}, kRoot, 75},
      {"root's, holding another user's directory", kRootDir, kOther, 0},
      {"root's sticky, root's directory in it", kSticky, kRoot, 0},
      {"root's sticky, another user's directory in it", kSticky, kOther, 75},
      {"root's sticky that another group may write", kGroupSticky, kRoot, 0},
      {"another user's sticky", kUserSticky, kRoot, 75},
  };
  Configure("Test Board BBS", "WC", "a/b/../xmas.bbs", "");
  for (const auto& c : cases) {
    fs::remove_all(dir / "a");
    fs::create_directories(dir / "a" / "b");
    Own(dir / "a" / "b", {c.b_owner, 0, 0755});
    Own(dir / "a", c.a);
    const RunResult result = RunLimited();
    if (c.expected == 0) {
      EXPECT_EQ(result.exit_status, 0) << c.name << "\n" << result.output;
      EXPECT_EQ(File("a/xmas.bbs"), Golden("wc-tree-17.bbs")) << c.name;
    } else {
      ExpectError(result, c.expected);
      EXPECT_EQ(Entries(dir / "a"), 1u) << c.name;  // b alone
    }
  }
}

TEST_F(WhatARunTrusts, AsRootADirectoryWhoseStatusCannotBeReadCountsAsControlled) {
  if (geteuid() != 0) GTEST_SKIP() << kNeedsRoot;
  // Root's directories throughout, so ".." is taken; then the status of a, read when b is found
  // in it, fails once (strace injects the failure into that call alone).
  fs::create_directories(dir / "a" / "b");
  Configure("Test Board BBS", "WC", "a/b/../xmas.bbs", "");
  const std::string on_a = "-P " + ShellQuote((dir / "a").string()) + " ";
  ASSERT_EQ(RunLimited("xmas.cfg", false, Traced(on_a + "-e trace=newfstatat,fstat")).exit_status,
            0);
  ASSERT_EQ(File("a/xmas.bbs"), Golden("wc-tree-17.bbs"));
  // Which call on a reads its own status: fstat, or newfstatat with an empty name (the C library
  // makes fstat one or the other: glibc 2.36 the second, 2.41 the first). strace counts the
  // calls of each system call apart, so the failure goes to that call of that one.
  std::string status_syscall;
  int status_call = 0;
  int calls[2] = {0, 0};
  for (const std::string& line : TraceLines()) {
    const bool plain = line.starts_with("fstat(");
    if (!plain && !line.starts_with("newfstatat(")) continue;
    const int call = ++calls[plain ? 1 : 0];
    if (plain || (line.find("\"\"") != std::string::npos &&
                  line.find("AT_EMPTY_PATH") != std::string::npos)) {
      status_syscall = plain ? "fstat" : "newfstatat";
      status_call = call;
      break;
    }
  }
  ASSERT_GT(status_call, 0) << ReadFileBytes(trace_dir / "trace");
  fs::remove(dir / "a" / "xmas.bbs");
  // EMFILE would be 67 if the run passed the failure on: 75 is the refusal itself.
  const RunResult refused =
      RunLimited("xmas.cfg", false,
                 Traced(on_a + "-e trace=" + status_syscall + " -e inject=" + status_syscall +
                        ":error=EMFILE:when=" + std::to_string(status_call)));
  ExpectError(refused, 75);
  EXPECT_EQ(Entries(dir / "a"), 1u);
  EXPECT_NE(ReadFileBytes(trace_dir / "trace").find("(INJECTED)"), std::string::npos);
}

// --- Every path checked before any file is made ------------------------------------------------

TEST_F(WhatARunTrusts, ABadDisplayPathIsRefusedBeforeAnyFileIsMade) {
  const struct {
    const char* colour_path;
    std::string plain_path;
    int expected;
  } cases[] = {
      {"xmas.ans", "xmas.asc", 0},  // shows that the trace sees files being made
      {"xmas.ans", "x*.asc", 64},
      {"xmas.ans", "x?.asc", 64},
      {"xmas.ans", "x|y.asc", 64},
      {"xmas.ans", "plain/", 64},
      {"xmas.ans", "", 52},
      {"xmas.ans", std::string(256, 'n'), 64},
      {"xmas.ans", "nowhere/xmas.asc", 76},
      {"xmas.ans", "XMAS.ANS", 55},
      {"x*.ans", "xmas.asc", 64},
      {"", "xmas.asc", 52},
      {"nowhere/xmas.ans", "xmas.asc", 76},
  };
  const std::string calls = "-f -e trace=openat,open,creat,mkdir,linkat,renameat,renameat2 ";
  for (const auto& c : cases) {
    fs::remove(dir / "xmas.asc");
    WriteFileBytes(dir / "xmas.ans", "old ansi");
    Configure("Test Board BBS", "", c.colour_path, c.plain_path);
    const RunResult result = RunLimited("xmas.cfg", false, Traced(calls));
    const std::string label = std::string(c.colour_path) + " / " + c.plain_path;
    int made = 0;
    bool config_opened = false;
    for (const std::string& line : TraceLines()) {
      if (line.find("O_CREAT") != std::string::npos || line.find("creat(") != std::string::npos ||
          line.find("mkdir(") != std::string::npos || line.find("linkat(") != std::string::npos ||
          line.find("rename") != std::string::npos) {
        ++made;
        if (c.expected != 0) ADD_FAILURE() << label << ": " << line;
      }
      if (line.find("\"xmas.cfg\"") != std::string::npos) config_opened = true;
    }
    EXPECT_TRUE(config_opened) << label;  // the trace followed the run
    if (c.expected == 0) {
      EXPECT_EQ(result.exit_status, 0) << label;
      EXPECT_GE(made, 2) << label;
      EXPECT_EQ(File("xmas.ans"), Golden("ansi-tree-17.ans"));
    } else {
      ExpectError(result, c.expected);
      EXPECT_EQ(File("xmas.ans"), "old ansi") << label;
      EXPECT_EQ(Entries(), 2u) << label;
    }
  }
}

// --- A configuration that does not end ---------------------------------------------------------

constexpr off_t kMiB = 1024 * 1024;
constexpr off_t kReadLimit = 256 * kMiB;
const std::string kValues = "Test Board BBS\r\nWC\r\nxmas.bbs\r\n\r\n";

// A sparse file of `size` bytes (NULs, which the reader drops), with the four values at `at`.
void WriteSparseConfiguration(const fs::path& path, off_t size, off_t at) {
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const bool written = file >= 0 && ftruncate(file, size) == 0 &&
                       (at < 0 || pwrite(file, kValues.data(), kValues.size(), at) ==
                                      static_cast<ssize_t>(kValues.size()));
  if (file >= 0) close(file);
  if (!written) throw std::runtime_error("cannot write " + path.string());
}

TEST_F(WhatARunTrusts, AHugeSparseConfigurationEndsQuicklyInError7) {
  WriteSparseConfiguration(dir / "xmas.cfg", 1024 * kMiB, -1);
  const auto start = std::chrono::steady_clock::now();
  ExpectError(RunLimited(), 7);
  EXPECT_LT(SecondsSince(start), 20.0);  // the run's own limit is 60 s
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(WhatARunTrusts, FourValuesAreReadOnlyWithinTheReadLimit) {
  const struct {
    const char* name;
    off_t at;
    int expected;
  } cases[] = {
      {"at the start of 1 GiB", 0, 0},
      {"a MiB before the limit", kReadLimit - kMiB, 0},
      {"ending at the limit", kReadLimit - static_cast<off_t>(kValues.size()), 0},
      {"the last CR the limit's last byte, its LF beyond",
       kReadLimit - static_cast<off_t>(kValues.size()) + 1, 0},
      {"at the limit", kReadLimit, 7},
      {"a MiB after the limit", kReadLimit + kMiB, 7},
  };
  for (const auto& c : cases) {
    fs::remove(dir / "xmas.bbs");
    WriteSparseConfiguration(dir / "xmas.cfg", 1024 * kMiB, c.at);
    const RunResult result = RunLimited();
    if (c.expected == 0) {
      EXPECT_EQ(result.exit_status, 0) << c.name << "\n" << result.output;
      EXPECT_EQ(File("xmas.bbs"), Golden("wc-tree-17.bbs")) << c.name;
    } else {
      ExpectError(result, c.expected);
      EXPECT_EQ(Entries(), 1u) << c.name;
    }
  }
}

TEST_F(WhatARunTrusts, AConfigurationThatKeepsGrowingEndsInError7) {
  // Another program adds 1 GiB (sparse) every 0.1 s while the run reads.
  WriteSparseConfiguration(dir / "xmas.cfg", 1024 * kMiB, -1);
  std::atomic<bool> done = false;
  std::thread grower([&] {
    const int file = open((dir / "xmas.cfg").c_str(), O_WRONLY | O_CLOEXEC);
    for (off_t size = 1024 * kMiB; file >= 0 && !done; size += 1024 * kMiB) {
      if (ftruncate(file, size) != 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (file >= 0) close(file);
  });
  const auto start = std::chrono::steady_clock::now();
  const RunResult result = RunLimited();
  const double seconds = SecondsSince(start);
  done = true;
  grower.join();
  ExpectError(result, 7);
  EXPECT_LT(seconds, 20.0);
  EXPECT_EQ(Entries(), 1u);
}

// --- A display file under a read lease ---------------------------------------------------------

// Whether the kernel has begun to break the read lease on `held`, as it does when another
// process opens the file for writing (the lease then reads as going to none), waiting for that
// up to a minute.
bool LeaseBreakBegun(int held) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (fcntl(held, F_GETLEASE) == F_RDLCK) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

TEST_F(WhatARunTrusts, ADisplayFileUnderAReadLeaseIsWaitedFor) {
  // The test holds a read lease on one display file, as a file server does while a node reads
  // the screen, and lets it go once the run has met it (the kernel has begun to break it); the
  // kernel tells the holder of the break by SIGIO, which the test ignores.
  const struct {
    const char* flag;
    const char* colour_path;
    const char* plain_path;
    const char* leased;
    const char* golden;
  } cases[] = {
      {"WC", "xmas.bbs", "", "xmas.bbs", "wc-tree-17.bbs"},
      {"", "xmas.ans", "xmas.asc", "xmas.asc", "plain-tree-17.asc"},
  };
  const auto old_handler = std::signal(SIGIO, SIG_IGN);
  for (const auto& c : cases) {
    for (const char* name : {"xmas.bbs", "xmas.ans", "xmas.asc"}) fs::remove(dir / name);
    Configure("Test Board BBS", c.flag, c.colour_path, c.plain_path);
    WriteFileBytes(dir / c.leased, "old screen");
    const int held = open((dir / c.leased).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(fcntl(held, F_SETLEASE, F_RDLCK), 0) << "errno " << errno;
    bool met = false;
    std::string while_held;
    std::thread release([&] {
      met = LeaseBreakBegun(held);
      while_held = ReadFileBytes(dir / c.leased);
      fcntl(held, F_SETLEASE, F_UNLCK);
    });
    const RunResult result = RunLimited();
    release.join();
    close(held);
    EXPECT_TRUE(met) << c.leased << ": the run did not meet the lease";
    EXPECT_EQ(while_held, "old screen") << c.leased << ": replaced while the lease was held";
    EXPECT_EQ(result.exit_status, 0) << c.leased << "\n" << result.output;
    EXPECT_EQ(File(c.leased), Golden(c.golden)) << c.leased;
    EXPECT_EQ(Entries(), std::string(c.flag).empty() ? 3u : 2u) << c.leased;
  }
  std::signal(SIGIO, old_handler);
}

TEST_F(WhatARunTrusts, ALeaseHeldLongerThanTheRunWaitsEndsInItsErrorAndTheOldFileStays) {
  // The holder ignores the break; the run's clock paced 30 times, so that its 60 s of waiting
  // end (in 2 s) before the kernel takes the lease away (lease-break-time, 45 s by default).
  const int break_time = std::stoi(ReadFileBytes("/proc/sys/fs/lease-break-time"));
  if (break_time < 10) GTEST_SKIP() << "the kernel's lease-break-time is " << break_time << " s";
  Configure("Test Board BBS", "WC", "xmas.bbs", "");
  WriteFileBytes(dir / "xmas.bbs", "old screen");
  const auto old_handler = std::signal(SIGIO, SIG_IGN);
  const int held = open((dir / "xmas.bbs").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(fcntl(held, F_SETLEASE, F_RDLCK), 0) << "errno " << errno;
  RunOptions options;
  options.arguments = {"xmas.cfg"};
  options.working_directory = dir.Path().string();
  options.clock_pace = 30;
  const RunResult result = RunYulira(options);
  close(held);
  std::signal(SIGIO, old_handler);
  ExpectError(result, 70);
  EXPECT_NE(result.error_output.find("xmas.bbs: another program has held a lease on it for 60 s"),
            std::string::npos)
      << result.error_output;
  EXPECT_EQ(File("xmas.bbs"), "old screen");
  EXPECT_EQ(Entries(), 2u);
}

TEST_F(WhatARunTrusts, ALeaseItsHolderKeepsIsWaitedForUntilTheKernelBreaksIt) {
  // The holder ignores the break; the kernel takes the lease away after its lease-break-time
  // (45 s by default), and the run, which waits longer than that, then replaces the file.
  const int break_time = std::stoi(ReadFileBytes("/proc/sys/fs/lease-break-time"));
  if (break_time >= 55) GTEST_SKIP() << "the kernel's lease-break-time is " << break_time << " s";
  Configure("Test Board BBS", "WC", "xmas.bbs", "");
  WriteFileBytes(dir / "xmas.bbs", "old screen");
  const auto old_handler = std::signal(SIGIO, SIG_IGN);
  const int held = open((dir / "xmas.bbs").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(fcntl(held, F_SETLEASE, F_RDLCK), 0) << "errno " << errno;
  const auto start = std::chrono::steady_clock::now();
  const RunResult result = Run(kTreeDay, "timeout -s KILL 120 ");
  const double seconds = SecondsSince(start);
  close(held);
  std::signal(SIGIO, old_handler);
  EXPECT_EQ(result.exit_status, 0) << "after " << seconds << " s\n" << result.output;
  EXPECT_EQ(File("xmas.bbs"), Golden("wc-tree-17.bbs"));
  EXPECT_GE(seconds, break_time - 1.0);
  EXPECT_EQ(Entries(), 2u);
}

}  // namespace
}  // namespace yulira::testing
