// The ANSI file and its plain twin are one picture: a run replaces both or neither, two runs
// take turns, a stopped or killed run leaves no mixed pair that the next run does not mend, and
// a file written in place is never empty for a reader.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "display_fixture.h"
#include "process_watch.h"
#include "run_program.h"
#include "scratch_mount.h"
#include "temp_dir.h"

namespace yulira::testing {
namespace {

namespace fs = std::filesystem;

class DisplayPair : public DisplayDirTest {
 protected:
  void SetUp() override {
    Configure("Test Board BBS", "", "xmas.ans", "xmas.asc");
    WriteFileBytes(dir / "xmas.ans", "old ansi");
    WriteFileBytes(dir / "xmas.asc", "old plain");
  }
  void ExpectOldPair(const std::string& context = "") {
    EXPECT_EQ(File("xmas.ans"), "old ansi") << context;
    EXPECT_EQ(File("xmas.asc"), "old plain") << context;
  }
  void ExpectTreePair(const std::string& context = "") {
    EXPECT_EQ(File("xmas.ans"), Golden("ansi-tree-17.ans")) << context;
    EXPECT_EQ(File("xmas.asc"), Golden("plain-tree-17.asc")) << context;
  }
  // Whether the two files are one day's picture, either day's.
  bool IsOnePicture() {
    const std::string ansi = File("xmas.ans");
    const std::string plain = File("xmas.asc");
    return (ansi == Golden("ansi-tree-17.ans") && plain == Golden("plain-tree-17.asc")) ||
           (ansi == Golden("ansi-greeting-4.ans") && plain == Golden("plain-greeting-4.asc"));
  }
  // Runs the program under strace with the given injections (strace's -e inject=...).
  RunResult RunInjected(const std::string& injections) {
    // LeakSanitizer cannot run under ptrace: the sanitizer build leaves it out here.
    return Run(kTreeDay,
               "env ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -f -qq -o /dev/null " +
                   injections);
  }
};

struct FailedRename {
  const char* injection;
  int error_number;
};

TEST_F(DisplayPair, ASecondRenameThatFailsPutsTheFirstFileBack) {
  const FailedRename cases[] = {
      {"-e trace=renameat2 -e inject=renameat2:error=EIO:when=2", 75},
      {"-e trace=renameat2 -e inject=renameat2:error=EPERM:when=2", 75},
      {"-e trace=renameat2 -e inject=renameat2:error=ENOSPC:when=2", 67},
      {"-e trace=renameat2 -e inject=renameat2:error=EBUSY:when=2", 70},
      // Neither swapped nor renamed: the directory itself went meanwhile.
      {"-e trace=renameat2,renameat -e inject=renameat2:error=ENOENT:when=2 "
       "-e inject=renameat:error=ENOENT",
       76},
  };
  for (const FailedRename& c : cases) {
    ExpectError(RunInjected(c.injection), c.error_number);
    ExpectOldPair(c.injection);
    EXPECT_EQ(Entries(), 3u) << c.injection;  // no new file left behind
  }
}

TEST_F(DisplayPair, AFileSystemWithoutTheSwapKeepsTheOldFileByAHardLink) {
  // renameat2 refused (a network share): the old file gets a second name, the successor is
  // renamed over it, and a failure renames the second name back.
  const std::string no_swap = "-e trace=renameat2,renameat,linkat -e inject=renameat2:error=EINVAL";
  ExpectError(RunInjected(no_swap + " -e inject=renameat:error=EIO:when=2"), 75);
  ExpectOldPair();
  EXPECT_EQ(Entries(), 3u);
  EXPECT_EQ(RunInjected(no_swap).exit_status, 0);
  ExpectTreePair();
  EXPECT_EQ(Entries(), 3u);
  // Without hard links either (FAT), the files are still replaced, one after the other.
  WriteFileBytes(dir / "xmas.ans", "old ansi");
  EXPECT_EQ(RunInjected(no_swap + " -e inject=linkat:error=EPERM").exit_status, 0);
  ExpectTreePair();
  EXPECT_EQ(Entries(), 3u);
}

TEST_F(DisplayPair, ANewPairIsRemovedWholeWhenItsSecondFileCannotBePut) {
  fs::remove(dir / "xmas.ans");
  fs::remove(dir / "xmas.asc");
  ExpectError(RunInjected("-e trace=renameat -e inject=renameat:error=EIO:when=2"), 75);
  EXPECT_EQ(Entries(), 1u);  // the configuration alone: the first new file went again
}

TEST_F(DisplayPair, TwoSpellingsOfOneFileAreError55AndTouchNothing) {
  fs::create_directories(dir / "disp");
  fs::create_directories(dir / "a");
  fs::create_directories(dir / "b");
  const std::string absolute = (dir / "XMAS.ANS").string();
  const struct {
    std::string ansi, plain;
    int status;
  } cases[] = {
      {"xmas.ans", "xmas.ans", 55},
      {"xmas.ans", "XMAS.ANS", 55},
      {"xmas.ans", "./Xmas.Ans", 55},
      {"xmas.ans", "xmas.ans   ", 55},        // trailing blanks of the name
      {"disp\\new.ans", "DISP/NEW.ANS", 55},  // DOS separators, a file not there yet
      {"disp//new.ans", "disp/./new.ans", 55},
      {"disp/../xmas.ans", "xmas.ans", 55},
      {"xmas.ans", absolute, 55},  // relative to the current directory
      {"xmas.ans", "xmas.asc", 0},
      {"xmas.ans", "xmas.ans.", 0},
      {"a/xmas.ans", "b/xmas.ans", 0},
      {"xma s.ans", "xmas.ans", 0},
      {"\xE4.ans", "\xC4.ans", 0},  // only a to z fold
  };
  for (const auto& c : cases) {
    Configure("Test Board BBS", "", c.ansi, c.plain);
    const size_t before = Entries() + Entries(dir / "disp");
    const RunResult result = Run(kTreeDay);
    EXPECT_EQ(result.exit_status, c.status) << c.ansi << " / " << c.plain;
    if (c.status != 0) {
      ExpectOldPair(c.ansi);
      EXPECT_EQ(Entries() + Entries(dir / "disp"), before) << c.ansi;
    }
  }
}

TEST_F(DisplayPair, TwoNamesOfOneFileByAHardLinkAreError55AndKeepTheLink) {
  // Names that share nothing, not even their directory: only the file's identity tells that
  // replacing one would break the link and leave two files.
  const struct {
    const char* ansi;
    const char* plain;
  } cases[] = {
      {"colour/xmas.ans", "plain/twin.asc"},
      {"colour/xmas.ans", "colour/twin.asc"},
  };
  for (const auto& c : cases) {
    fs::remove_all(dir / "colour");
    fs::remove_all(dir / "plain");
    fs::create_directories(dir / "colour");
    fs::create_directories(dir / "plain");
    WriteFileBytes(dir / c.ansi, "old screen");
    fs::create_hard_link(dir / c.ansi, dir / c.plain);
    Configure("Test Board BBS", "", c.ansi, c.plain);
    ExpectError(Run(kTreeDay), 55);
    EXPECT_EQ(File(c.ansi), "old screen") << c.plain;
    EXPECT_TRUE(fs::equivalent(dir / c.ansi, dir / c.plain)) << c.plain;
    EXPECT_EQ(fs::hard_link_count(dir / c.ansi), 2u) << c.plain;
    EXPECT_EQ(Entries(dir / "colour") + Entries(dir / "plain"), 2u) << c.plain;
  }
}

TEST_F(DisplayPair, AFifoWithoutAReaderAsThePlainFileIs68WithNothingCreated) {
  fs::remove(dir / "xmas.asc");
  ASSERT_EQ(mkfifo((dir / "xmas.asc").c_str(), 0644), 0);
  const std::string trace = (dir / "trace").string();
  ExpectError(Run(kTreeDay, "env ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -f -qq -o " +
                                ShellQuote(trace) + " -e trace=openat"),
              68);
  const std::string calls = ReadFileBytes(trace);
  EXPECT_NE(calls.find("xmas.asc"), std::string::npos) << calls;  // the trace sees the files
  EXPECT_EQ(calls.find(".xmas.ans."), std::string::npos) << calls;
  EXPECT_EQ(File("xmas.ans"), "old ansi");
}

// A file bound over the plain path cannot be renamed over: the kernel says it is busy.
class BoundFile {
 public:
  BoundFile(const fs::path& source, const fs::path& target) : target_(target) {
    bound_ = mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0;
  }
  ~BoundFile() {
    if (bound_) umount2(target_.c_str(), MNT_DETACH);
  }
  bool Bound() const { return bound_; }

 private:
  fs::path target_;
  bool bound_ = false;
};

TEST_F(DisplayPair, ABindMountOverThePlainFileLeavesThePairAsItWas) {
  WriteFileBytes(dir / "source.asc", "old plain");
  const BoundFile bound(dir / "source.asc", dir / "xmas.asc");
  if (!bound.Bound()) GTEST_SKIP() << "a bind mount needs root (CI runs as root)";
  ExpectError(Run(kTreeDay), 70);
  ExpectOldPair();
  EXPECT_EQ(Entries(), 4u);
}

TEST_F(DisplayPair, OverlappingRunsOnTwoDatesNeverLeaveAMixedPair) {
  const std::string both = TreeAndGreetingAtOnce();
  int mixed = 0;
  for (int round = 0; round < 500; ++round) {
    ASSERT_EQ(std::system(both.c_str()), 0);
    if (!IsOnePicture()) ++mixed;
  }
  EXPECT_EQ(mixed, 0) << "of 500 rounds";
  EXPECT_EQ(Entries(), 3u);
}

TEST_F(DisplayPair, TwoRunsWhosePairsCrossTwoDirectoriesTakeTurnsWithoutWaitingForEachOther) {
  // One run's ANSI file is in "one" and its plain file in "two", the other's the other way
  // round. Each run holds its first directory lock a while (strace delays the return of the
  // fcntl call that takes it), so both are sure to hold one when they ask for their second: runs
  // that locked in the order of their paths would each wait for the other until the wait gave
  // up (70).
  fs::create_directories(dir / "one");
  fs::create_directories(dir / "two");
  Configure("Test Board BBS", "", "one/east.ans", "two/east.asc", "east.cfg");
  Configure("Test Board BBS", "", "two/west.ans", "one/west.asc", "west.cfg");
  const std::string strace =
      "env ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -f -qq -e trace=fcntl ";
  // Which fcntl call takes each run's first lock, from a traced run once the files exist (a file
  // not there yet is looked for in every case, which takes calls of its own).
  const TempDir trace_dir;
  const std::string trace = (trace_dir / "trace").string();
  const auto first_lock = [&](const std::string& config) {
    EXPECT_EQ(Run(kTreeDay, "", config).exit_status, 0);
    EXPECT_EQ(Run(kTreeDay, strace + "-o " + ShellQuote(trace), config).exit_status, 0);
    int calls = 0;
    std::istringstream lines(ReadFileBytes(trace));
    for (std::string line; std::getline(lines, line);) {
      if (line.find("fcntl(") != std::string::npos) ++calls;
      if (line.find("F_SETLK, {l_type=F_WRLCK") != std::string::npos) return calls;
    }
    ADD_FAILURE() << ReadFileBytes(trace);
    return 0;
  };
  const auto command = [&](const std::string& config) {
    RunOptions options;
    options.arguments = {config};
    options.working_directory = dir.Path().string();
    options.command_prefix = "timeout -s KILL 30 " + strace +
                             "-o /dev/null -e inject=fcntl:delay_exit=1500000:when=" +
                             std::to_string(first_lock(config));
    return "( " + YuliraCommandLine(options) + " ) >/dev/null";
  };
  const TempDir statuses;
  const std::string both = command("east.cfg") + " & east=$!; " + command("west.cfg") +
                           " & west=$!; wait $east; echo $?; wait $west; echo $?";
  const std::string shell = "( " + both + " ) >" + ShellQuote((statuses / "status").string());
  // A few rounds: a run that started later than the other by more than the hold would miss the
  // overlap once, not every time.
  for (int round = 0; round < 3; ++round) {
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(std::system(shell.c_str()), 0);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took.count(), 8.0) << "round " << round;  // a run gives up waiting after 10 s
    ASSERT_EQ(ReadFileBytes(statuses / "status"), "0\n0\n") << "round " << round;
    EXPECT_EQ(File("one/east.ans"), Golden("ansi-tree-17.ans")) << "round " << round;
    EXPECT_EQ(File("two/east.asc"), Golden("plain-tree-17.asc")) << "round " << round;
    EXPECT_EQ(File("two/west.ans"), Golden("ansi-tree-17.ans")) << "round " << round;
    EXPECT_EQ(File("one/west.asc"), Golden("plain-tree-17.asc")) << "round " << round;
  }
  EXPECT_EQ(Entries(dir / "one") + Entries(dir / "two"), 4u);
}

TEST_F(DisplayPair, ARunWaitsForAnotherRunAndGivesUpAfterAWhileWithError70) {
  const int held = HoldTurnAsARunDoes(dir.Path());
  ASSERT_GE(held, 0);
  const std::string process = "process " + std::to_string(getpid());
  // A check tries the lock without waiting and says who holds it.
  RunOptions check;
  check.arguments = {"--check", "xmas.cfg"};
  check.working_directory = dir.Path().string();
  auto start = std::chrono::steady_clock::now();
  const RunResult checked = RunYulira(check);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(checked.exit_status, 0);
  EXPECT_NE(checked.output.find("\nwarning: another run holds . now (" + process +
                                ", by ./.yulira.lock): a run waits up to 10 s for it, then ends "
                                "with error 70\nconfiguration OK\n"),
            std::string::npos)
      << checked.output;
  // The run's clock and pauses paced ten times: its 10 s of waiting pass in one.
  RunOptions paced;
  paced.arguments = {"xmas.cfg"};
  paced.working_directory = dir.Path().string();
  paced.clock_pace = 10;
  start = std::chrono::steady_clock::now();
  ExpectReason(RunYulira(paced), 70,
               "value 3, the colour file: xmas.ans: another run (" + process +
                   ") has held . for 10 s, by ./.yulira.lock");
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
  ExpectOldPair();
  EXPECT_EQ(Entries(), 4u);  // and the lock file
  // A turn let go while the run waits for it (asleep between its tries) lets it through; it
  // leaves no lock file behind.
  bool seen_waiting = false;
  std::thread releaser([&] {
    seen_waiting = WaitUntilARunSleeps();
    ReleaseTurn(dir.Path(), held);
  });
  const RunResult waited = RunYulira(paced);
  releaser.join();
  EXPECT_TRUE(seen_waiting) << "the run never waited";
  EXPECT_EQ(waited.exit_status, 0) << waited.error_output;
  ExpectTreePair();
  EXPECT_EQ(Entries(), 3u);
}

TEST_F(DisplayPair, ALockFileItsHolderRemovedMeanwhileIsNoTurn) {
  // The run opens the lock file another run holds; before its lock call (strace holds the call
  // back 1 s) that run lets it go as a run does (removes it, then closes it) and a third takes
  // the turn by a new lock file. The run's lock on the removed file is no turn: it opens the
  // third's and waits, with the old pair in place, until the test lets that one go.
  const std::string strace =
      "env ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -f -qq -e trace=fcntl ";
  const TempDir trace_dir;
  const std::string trace = (trace_dir / "trace").string();
  ASSERT_EQ(Run(kTreeDay, strace + "-o " + ShellQuote(trace)).exit_status, 0);
  int lock_call = 0;
  int calls = 0;
  std::istringstream lines(ReadFileBytes(trace));
  for (std::string line; lock_call == 0 && std::getline(lines, line);) {
    if (line.find("fcntl(") != std::string::npos) ++calls;
    if (line.find("F_SETLK, {l_type=F_WRLCK") != std::string::npos) lock_call = calls;
  }
  ASSERT_GT(lock_call, 0);
  WriteFileBytes(dir / "xmas.ans", "old ansi");
  WriteFileBytes(dir / "xmas.asc", "old plain");
  int held = HoldTurnAsARunDoes(dir.Path());
  ASSERT_GE(held, 0);
  RunResult result;
  std::thread run([&] {
    result = Run(kTreeDay, "timeout -s KILL 60 " + strace +
                               "-o /dev/null -e inject=fcntl:delay_enter=1000000:when=" +
                               std::to_string(lock_call));
  });
  // The run has the first lock file open, its lock call held back.
  const bool opened_first = WaitUntilOpenByAnotherProcess(dir / ".yulira.lock");
  ReleaseTurn(dir.Path(), held);
  held = HoldTurnAsARunDoes(dir.Path());
  // It found its lock no turn and waits for the third's.
  const bool waits = WaitUntilARunSleeps();
  ExpectOldPair("while the third holds the turn");
  ReleaseTurn(dir.Path(), held);
  run.join();
  EXPECT_TRUE(opened_first) << "the run never opened the first lock file";
  EXPECT_TRUE(waits) << "the run never waited for the third";
  EXPECT_EQ(result.exit_status, 0) << result.error_output;
  ExpectTreePair();
  EXPECT_EQ(Entries(), 3u);
}

struct StopSignal {
  const char* name;
  int number;
};
constexpr StopSignal kStopSignals[] = {{"TERM", SIGTERM}, {"INT", SIGINT}, {"HUP", SIGHUP}};

TEST_F(DisplayPair, AStopBeforeTheRenamesRemovesTheNewFilesAndEndsAsTheSignalDoes) {
  for (const StopSignal& stop : kStopSignals) {
    // The signal comes when the plain file is flushed: both new files exist by then.
    const RunResult stopped =
        RunInjected(std::string("-e trace=fsync -e inject=fsync:signal=") + stop.name + ":when=2");
    EXPECT_EQ(stopped.exit_status, 128 + stop.number) << stop.name;
    ExpectOldPair(stop.name);
    EXPECT_EQ(Entries(), 3u) << stop.name;
  }
}

TEST_F(DisplayPair, AStopDuringTheRenamesWaitsUntilBothArePut) {
  for (const StopSignal& stop : kStopSignals) {
    WriteFileBytes(dir / "xmas.ans", "old ansi");
    WriteFileBytes(dir / "xmas.asc", "old plain");
    const RunResult stopped = RunInjected(
        std::string("-e trace=renameat2 -e inject=renameat2:signal=") + stop.name + ":when=1");
    EXPECT_EQ(stopped.exit_status, 128 + stop.number) << stop.name;
    ExpectTreePair(stop.name);
    EXPECT_EQ(Entries(), 3u) << stop.name;
  }
}

TEST_F(DisplayPair, WhatKilledRunsLeaveIsClearedByTheNextRun) {
  for (int kill = 0; kill < 5; ++kill) {
    const RunResult killed = RunInjected("-e trace=fsync -e inject=fsync:signal=KILL:when=2");
    EXPECT_EQ(killed.exit_status, 128 + SIGKILL);
    ExpectOldPair();
    // Each killed run cleared the one before it: one stray file per display file at most, and
    // the lock file, which the next run takes and removes.
    EXPECT_EQ(Entries(), 6u) << "after kill " << kill;
    EXPECT_TRUE(fs::exists(dir / ".yulira.lock"));
  }
  EXPECT_EQ(Run(kTreeDay).exit_status, 0);
  ExpectTreePair();
  EXPECT_EQ(Entries(), 3u);
}

TEST_F(DisplayPair, AKillBetweenTheRenamesIsMendedByTheNextRun) {
  const RunResult killed = RunInjected("-e trace=renameat2 -e inject=renameat2:signal=KILL:when=2");
  EXPECT_EQ(killed.exit_status, 128 + SIGKILL);
  EXPECT_EQ(File("xmas.ans"), Golden("ansi-tree-17.ans"));  // what only a SIGKILL can do
  EXPECT_EQ(Run(kGreetingDay).exit_status, 0);
  EXPECT_TRUE(IsOnePicture());
  EXPECT_EQ(Entries(), 3u);
}

TEST_F(DisplayPair, OnlyTheRunsOwnKindOfLeftoverIsRemoved) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give files to another user";
  WriteFileBytes(dir / ".xmas.ans.0123456789ab", "another user's");
  ASSERT_EQ(chown((dir / ".xmas.ans.0123456789ab").c_str(), kOtherUser, kOtherUser), 0);
  fs::create_symlink("xmas.asc", dir / ".xmas.ans.aaaaaaaaaaaa");
  fs::create_directory(dir / ".xmas.ans.bbbbbbbbbbbb");
  WriteFileBytes(dir / ".xmas.ans.ABCDEF012345", "not our digits");
  WriteFileBytes(dir / ".xmas.ans.0123", "too short");
  WriteFileBytes(dir / ".other.ans.cccccccccccc", "another file's");
  WriteFileBytes(dir / ".xmas.ans.dddddddddddd", "a running run's");
  const int running = HoldAsARunDoes(dir / ".xmas.ans.dddddddddddd");
  ASSERT_GE(running, 0);
  WriteFileBytes(dir / ".xmas.ans.eeeeeeeeeeee", "a killed run's");
  // A killed run's that a reader pins with every lock a reader may take.
  WriteFileBytes(dir / ".xmas.ans.ffffffffffff", "a killed run's, pinned");
  const int pinned = open((dir / ".xmas.ans.ffffffffffff").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(pinned, LOCK_SH | LOCK_NB), 0);
  struct flock read_lock = {};
  read_lock.l_type = F_RDLCK;
  read_lock.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(pinned, F_OFD_SETLK, &read_lock), 0);
  EXPECT_EQ(Run(kTreeDay).exit_status, 0);
  close(running);
  close(pinned);
  ExpectTreePair();
  EXPECT_FALSE(fs::exists(dir / ".xmas.ans.eeeeeeeeeeee"));
  EXPECT_FALSE(fs::exists(dir / ".xmas.ans.ffffffffffff"));
  for (const char* kept : {".xmas.ans.0123456789ab", ".xmas.ans.aaaaaaaaaaaa",
                           ".xmas.ans.bbbbbbbbbbbb", ".xmas.ans.ABCDEF012345", ".xmas.ans.0123",
                           ".other.ans.cccccccccccc", ".xmas.ans.dddddddddddd"}) {
    EXPECT_TRUE(fs::exists(fs::symlink_status(dir / kept))) << kept;
  }
}

// The layout that leads to writing in place: the display directory is root's, the files the
// board's user's, and the run is the board's user.
class InPlace : public DisplayDirTest {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
    fs::create_directories(dir / "screens");
    fs::permissions(dir / "screens", static_cast<fs::perms>(0755));
  }
  void Own(const std::string& name, const std::string& contents) {
    WriteFileBytes(dir / "screens" / name, contents);
    ASSERT_EQ(chown((dir / "screens" / name).c_str(), kBoardUser, kBoardUser), 0);
  }
};

TEST_F(InPlace, AReaderNeverFindsAnEmptyFile) {
  Own("xmas.ans", Golden("ansi-tree-17.ans"));
  Own("xmas.asc", Golden("plain-tree-17.asc"));
  Configure("Test Board BBS", "", "screens/xmas.ans", "screens/xmas.asc");
  std::atomic<bool> done = false;
  std::atomic<int> reads = 0, empty = 0;
  std::thread reader([&] {
    while (!done) {
      for (const char* name : {"xmas.ans", "xmas.asc"}) {
        if (ReadFileBytes(dir / "screens" / name).empty()) ++empty;
        ++reads;
      }
    }
  });
  int failed = 0;
  for (int round = 0; round < 200; ++round) {
    if (RunAsNobody(round % 2 ? kTreeDay : kGreetingDay).exit_status != 0) ++failed;
  }
  done = true;
  reader.join();
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(empty, 0) << "of " << reads << " reads";
  EXPECT_GT(reads, 200);
  EXPECT_EQ(Entries(dir / "screens"), 2u);
}

TEST_F(InPlace, ALongerOldFileIsCutToTheNewPicture) {
  Own("xmas.bbs", std::string(20'000, 'x'));
  Configure("Test Board BBS", "WC", "screens/xmas.bbs", "");
  EXPECT_EQ(RunAsNobody(kTreeDay).exit_status, 0);
  EXPECT_EQ(File("screens/xmas.bbs"), Golden("wc-tree-17.bbs"));
}

// A run that ends well has its file on the disk, written in place or not; a disk that finds
// itself full only at the flush (a network share, a thin volume) fails the run.
TEST_F(InPlace, TheFileIsOnTheDiskBeforeTheRunEndsWell) {
  Own("xmas.bbs", std::string(20'000, 'x'));
  Configure("Test Board BBS", "WC", "screens/xmas.bbs", "");
  const TempDir trace_dir;
  const std::string trace = (trace_dir / "trace").string();
  ASSERT_EQ(Run(kTreeDay,
                "env ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -f -qq -y "
                "-e trace=fsync,fdatasync,close -o " +
                    ShellQuote(trace),
                "xmas.cfg", true)
                .exit_status,
            0);
  EXPECT_EQ(File("screens/xmas.bbs"), Golden("wc-tree-17.bbs"));
  std::vector<std::string> calls;  // the calls on the display file, in order
  std::istringstream lines(ReadFileBytes(trace));
  for (std::string line; std::getline(lines, line);) {
    if (line.find("/screens/xmas.bbs>") == std::string::npos) continue;
    calls.push_back(line.substr(line.find_first_not_of("0123456789 "), 5));
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"fsync", "close"}));

  Own("xmas.bbs", "old screen");
  const RunResult full = Run(kTreeDay,
                             "env ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -f -qq -o "
                             "/dev/null -e trace=fsync -e inject=fsync:error=ENOSPC 2>/dev/null",
                             "xmas.cfg", true);
  ExpectError(full, 61);
}

TEST_F(InPlace, NothingIsWrittenInPlaceBeforeTheOtherFileIsWhole) {
  // A board name larger than any write buffer: the in-place ANSI file must still wait for the
  // plain file, whose new contents do not fit on their disk.
  const fs::path disk = dir / "disk";
  ScratchMount mount(disk, "size=8k");
  ASSERT_TRUE(mount.Mounted());
  Own("xmas.ans", "old ansi");
  WriteFileBytes(disk / "xmas.asc", "old plain");
  fs::permissions(disk / "xmas.asc", static_cast<fs::perms>(0666));
  WriteFileBytes(disk / "filler", "a page");
  Configure(std::string(10'000, 'N'), "", "screens/xmas.ans", "disk/xmas.asc");
  ExpectError(RunAsNobody(kTreeDay), 61);
  EXPECT_EQ(File("screens/xmas.ans"), "old ansi");
  EXPECT_EQ(ReadFileBytes(disk / "xmas.asc"), "old plain");
}

TEST_F(InPlace, AStopWhileAFileIsWrittenInPlaceWaitsUntilItIsWhole) {
  Own("xmas.ans", std::string(20'000, 'x'));
  Own("xmas.asc", "old plain");
  Configure("Test Board BBS", "", "screens/xmas.ans", "screens/xmas.asc");
  const RunResult stopped =
      Run(kTreeDay,
          "env ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -f -qq -o /dev/null "
          "-e trace=pwrite64 -e inject=pwrite64:signal=TERM",
          "xmas.cfg", true);
  EXPECT_EQ(stopped.exit_status, 128 + SIGTERM);
  EXPECT_EQ(File("screens/xmas.ans"), Golden("ansi-tree-17.ans"));
  EXPECT_EQ(File("screens/xmas.asc"), Golden("plain-tree-17.asc"));
}

}  // namespace
}  // namespace yulira::testing
