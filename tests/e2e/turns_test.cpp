// Runs take turns by a lock no other user can take or hold, and another user cannot keep what a
// stopped run left: watched through the real program, with a second user the test makes up
// (uid 12345, who is neither root nor the run's user) holding every lock a reader may take.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "display_fixture.h"
#include "run_program.h"
#include "scratch_mount.h"
#include "temp_dir.h"
#include "user_shown.h"

namespace yulira::testing {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOther = 12345;
constexpr const char* kNeedsRoot = "needs root, to act as another user (CI runs as root)";

enum class Hold { SharedFlock, ExclusiveFlock, ReadLock, WriteLock };

// A process of the other user that holds a lock on a file or directory until the test ends:
// opened for reading, or for writing where the lock needs it (and made, mode 666, when asked).
class HeldByAnotherUser {
 public:
  HeldByAnotherUser(const fs::path& path, Hold hold, bool make = false) {
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      close(ready[0]);
      close(release[1]);
      umask(0);
      const int flags = (hold == Hold::WriteLock ? O_RDWR : O_RDONLY) | (make ? O_CREAT : 0);
      const bool dropped = setgroups(0, nullptr) == 0 && setgid(kOther) == 0 && setuid(kOther) == 0;
      const int file = dropped ? open(path.c_str(), flags, 0666) : -1;
      struct flock lock = {};
      lock.l_type = hold == Hold::WriteLock ? F_WRLCK : F_RDLCK;
      lock.l_whence = SEEK_SET;
      bool held = false;
      if (file >= 0) {
        if (hold == Hold::SharedFlock) held = flock(file, LOCK_SH | LOCK_NB) == 0;
        if (hold == Hold::ExclusiveFlock) held = flock(file, LOCK_EX | LOCK_NB) == 0;
        if (hold == Hold::ReadLock || hold == Hold::WriteLock) {
          held = fcntl(file, F_SETLK, &lock) == 0;
        }
      }
      const char answer = held ? '1' : '0';
      if (write(ready[1], &answer, 1) != 1) _exit(1);
      char ignored;
      while (read(release[0], &ignored, 1) > 0) {
      }
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char answer = '0';
    held_ = child_ > 0 && read(ready[0], &answer, 1) == 1 && answer == '1';
    close(ready[0]);
  }
  ~HeldByAnotherUser() {
    if (release_ >= 0) close(release_);
    if (child_ > 0) waitpid(child_, nullptr, 0);
  }
  bool Held() const { return held_; }

 private:
  pid_t child_ = -1;
  int release_ = -1;
  bool held_ = false;
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class Turns : public DisplayDirTest {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << kNeedsRoot;
  }
  void OldPair(const fs::path& where) {
    WriteFileBytes(where / "xmas.ans", "old ansi");
    WriteFileBytes(where / "xmas.asc", "old plain");
  }
  // A directory `name` of `directory_owner`'s with `mode`, holding yesterday's pair of the
  // board's user's, and the configuration that names it.
  fs::path BoardsPairIn(const std::string& name, uid_t directory_owner, mode_t mode) {
    const fs::path where = dir / name;
    fs::create_directory(where);
    OldPair(where);
    for (const char* file : {"xmas.ans", "xmas.asc"}) {
      EXPECT_EQ(chown((where / file).c_str(), kBoardUser, kBoardUser), 0) << file;
    }
    EXPECT_EQ(chown(where.c_str(), directory_owner, directory_owner), 0);
    EXPECT_EQ(chmod(where.c_str(), mode), 0);
    Configure("Test Board BBS", "", name + "/xmas.ans", name + "/xmas.asc");
    return where;
  }
  void ExpectPair(const fs::path& where, const std::string& day, const std::string& context) {
    // Compared whole, shown by size: a picture's bytes say little in a failure.
    const bool tree = day == kTreeDay;
    const std::string ansi = ReadFileBytes(where / "xmas.ans");
    const std::string plain = ReadFileBytes(where / "xmas.asc");
    EXPECT_TRUE(ansi == Golden(tree ? "ansi-tree-17.ans" : "ansi-greeting-4.ans"))
        << context << ": the ANSI file has " << ansi.size() << " bytes";
    EXPECT_TRUE(plain == Golden(tree ? "plain-tree-17.asc" : "plain-greeting-4.asc"))
        << context << ": the plain file has " << plain.size() << " bytes";
  }
  std::string Strace(const std::string& options) {
    return "env ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -f -qq -o /dev/null " +
           options + " ";
  }
};

TEST_F(Turns, NoLockAnotherUserMayTakeHoldsARunUp) {
  // The display directory is the test's (sticky, anyone may add to it, as the other user does
  // with the lock file's name). What used to stop every run: a reader's flock on the directory.
  const struct {
    const char* name;
    const char* held;
    Hold hold;
    bool make = false;
  } cases[] = {
      {"flock -s on the directory", ".", Hold::SharedFlock},
      {"flock -x on the directory, opened for reading", ".", Hold::ExclusiveFlock},
      {"flock -s on the ANSI file", "xmas.ans", Hold::SharedFlock},
      {"flock -x on the plain file", "xmas.asc", Hold::ExclusiveFlock},
      {"a read lock on the ANSI file", "xmas.ans", Hold::ReadLock},
      {"the lock file's name, made first and locked", ".yulira.lock", Hold::WriteLock, true},
      {"the lock file's name, made first and flocked", ".yulira.lock", Hold::ExclusiveFlock, true},
  };
  Configure("Test Board BBS", "", "xmas.ans", "xmas.asc");
  for (const auto& c : cases) {
    for (const bool as_board_user : {false, true}) {
      const std::string context = std::string(c.name) + (as_board_user ? ", board's run" : "");
      fs::remove(dir / ".yulira.lock");
      OldPair(dir.Path());
      if (as_board_user) {
        for (const char* name : {"xmas.ans", "xmas.asc"}) {
          ASSERT_EQ(chown((dir / name).c_str(), kBoardUser, kBoardUser), 0);
        }
      }
      const HeldByAnotherUser held(dir / c.held, c.hold, c.make);
      ASSERT_TRUE(held.Held()) << context;
      const auto start = std::chrono::steady_clock::now();
      const RunResult result = Run(kTreeDay, "timeout -s KILL 60 ", "xmas.cfg", as_board_user);
      EXPECT_EQ(result.exit_status, 0) << context << "\n" << result.error_output;
      EXPECT_LT(SecondsSince(start), 5.0) << context;  // another run is waited for 10 s
      ExpectPair(dir.Path(), kTreeDay, context);
      EXPECT_EQ(Entries(), c.make ? 4u : 3u) << context;
    }
  }
}

TEST_F(Turns, ARunThatCanHaveNoLockOfItsOwnGoesOnAndTheCheckSaysWhy) {
  // The other user made the lock file's name first and locks it; the directories for a lock
  // elsewhere cannot be opened (strace refuses /run and /tmp themselves).
  Configure("Test Board BBS", "", "xmas.ans", "xmas.asc");
  OldPair(dir.Path());
  const HeldByAnotherUser held(dir / ".yulira.lock", Hold::WriteLock, true);
  ASSERT_TRUE(held.Held());
  const std::string no_elsewhere =
      Strace("-e trace=openat -P /run -P /tmp -e inject=openat:error=EACCES");
  RunOptions check;
  check.arguments = {"--check", "xmas.cfg"};
  check.working_directory = dir.Path().string();
  check.command_prefix = no_elsewhere;
  const RunResult checked = RunYulira(check);
  EXPECT_EQ(checked.exit_status, 0);
  EXPECT_NE(checked.output.find("\nwarning: a run can take no lock of its own on . (./.yulira.lock "
                                "is owned by uid 12345): runs there do not take turns, though "
                                "each still replaces whole files\nconfiguration OK\n"),
            std::string::npos)
      << checked.output;
  const auto start = std::chrono::steady_clock::now();
  const RunResult result = Run(kTreeDay, "timeout -s KILL 60 " + no_elsewhere);
  EXPECT_EQ(result.exit_status, 0) << result.error_output;
  EXPECT_LT(SecondsSince(start), 5.0);
  ExpectPair(dir.Path(), kTreeDay, "without a lock");
  EXPECT_EQ(Entries(), 4u);  // and the other user's file
}

TEST_F(Turns, ALeftoverAnotherUserPinsIsRemovedByTheNextRun) {
  // What a killed run left, held by the other user with every lock its mode lets that user take;
  // the run's user, and the user it gives its files to, are root and the board's user.
  const struct {
    const char* name;
    mode_t mode;
    Hold hold;
  } cases[] = {
      {"readable, flock -s", 0644, Hold::SharedFlock},
      {"readable, flock -x", 0644, Hold::ExclusiveFlock},
      {"readable, a read lock", 0644, Hold::ReadLock},
      {"group-writable, a write lock", 0664, Hold::WriteLock},
      {"world-writable, a write lock", 0666, Hold::WriteLock},
  };
  Configure("Test Board BBS", "", "xmas.ans", "xmas.asc");
  const fs::path leftover = dir / ".xmas.ans.0123456789ab";
  for (const auto& c : cases) {
    OldPair(dir.Path());
    WriteFileBytes(leftover, "a killed run's");
    ASSERT_EQ(chown(leftover.c_str(), 0, kOther), 0);  // the group: the other user's
    ASSERT_EQ(chmod(leftover.c_str(), c.mode), 0);
    const HeldByAnotherUser held(leftover, c.hold);
    ASSERT_TRUE(held.Held()) << c.name;
    EXPECT_EQ(Run(kTreeDay).exit_status, 0) << c.name;
    EXPECT_FALSE(fs::exists(leftover)) << c.name;
    ExpectPair(dir.Path(), kTreeDay, c.name);
    EXPECT_EQ(Entries(), 3u) << c.name;
  }
  // A running run's, held as a run holds it, by its own user, in a mode no one else may write:
  // kept.
  WriteFileBytes(leftover, "a running run's");
  const int running = HoldAsARunDoes(leftover);
  ASSERT_GE(running, 0);
  EXPECT_EQ(Run(kTreeDay).exit_status, 0);
  close(running);
  EXPECT_EQ(ReadFileBytes(leftover), "a running run's");
}

// A directory of root's that the board's user may only pass through (711): the display files are
// the board's user's, and are written in place.
TEST_F(Turns, RunsWritingInPlaceWhereTheyMayNotAddFilesTakeTurns) {
  const fs::path screens = BoardsPairIn("screens", 0, 0711);
  // The greeting's run is held for 2 s before it cuts the ANSI file to its length, the tree's
  // starts meanwhile: without turns the tree's bytes would go in between, and the held run's
  // cut would leave the ANSI file the tree's start and the greeting's end, or cut short.
  for (int round = 0; round < 3; ++round) {
    RunResult held_run;
    std::thread greeting([&] {
      held_run =
          Run(kGreetingDay,
              "timeout -s KILL 60 " +
                  Strace("-e trace=ftruncate -e inject=ftruncate:delay_enter=2000000:when=1"),
              "xmas.cfg", true);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    const RunResult tree = Run(kTreeDay, "timeout -s KILL 60 ", "xmas.cfg", true);
    greeting.join();
    const std::string context = "round " + std::to_string(round);
    EXPECT_EQ(held_run.exit_status, 0) << context << "\n" << held_run.error_output;
    EXPECT_EQ(tree.exit_status, 0) << context << "\n" << tree.error_output;
    // The tree's run waited for its turn, so its pair is whole and last.
    ExpectPair(screens, kTreeDay, context);
  }
  ASSERT_EQ(chmod(screens.c_str(), 0755), 0);
  EXPECT_EQ(Entries(screens), 2u);
}

// A run as root after all (by hand, on the first day) and the board's own run take turns too:
// root's lock file in the board's directory is the board user's, as every new file root makes
// there, so the board's run waits for it rather than taking its turn by a file of its own.
TEST_F(Turns, ARootRunAndTheBoardsRunTakeTurnsByOneLockFile) {
  const fs::path screens = BoardsPairIn("screens", kBoardUser, 0755);
  // Root's run is held for 2 s before its first swap; the board's starts meanwhile.
  RunResult root_run;
  std::thread greeting([&] {
    root_run = Run(kGreetingDay,
                   "timeout -s KILL 60 " +
                       Strace("-e trace=renameat2 -e inject=renameat2:delay_enter=2000000:when=1"));
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  const RunResult board_run = Run(kTreeDay, "timeout -s KILL 60 ", "xmas.cfg", true);
  greeting.join();
  EXPECT_EQ(root_run.exit_status, 0) << root_run.error_output;
  EXPECT_EQ(board_run.exit_status, 0) << board_run.error_output;
  // The board's run waited for its turn, so its pair is whole and last, and the board's own.
  ExpectPair(screens, kTreeDay, "after both runs");
  for (const char* name : {"xmas.ans", "xmas.asc"}) {
    struct stat status;
    ASSERT_EQ(stat((screens / name).c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, kBoardUser) << name;
  }
  EXPECT_EQ(Entries(screens), 2u);
}

// A run's new file is held as a running run's from its making to its rename, its close included:
// a second run that gets the turn meanwhile (someone removed the first run's lock file) leaves
// it be, and the first run puts it in place.
TEST_F(Turns, ANewFileIsHeldAsARunningRunsUntilItsRename) {
  const fs::path screens = BoardsPairIn("screens", 0, 0755);
  // The greeting's run is held for 2 s before its first swap, its new files closed.
  RunResult held_run;
  std::thread greeting([&] {
    held_run = Run(kGreetingDay,
                   "timeout -s KILL 60 " +
                       Strace("-e trace=renameat2 -e inject=renameat2:delay_enter=2000000:when=1"));
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  ASSERT_TRUE(fs::remove(screens / ".yulira.lock"));
  const RunResult tree = Run(kTreeDay, "timeout -s KILL 60 ");
  greeting.join();
  EXPECT_EQ(tree.exit_status, 0) << tree.error_output;
  EXPECT_EQ(held_run.exit_status, 0) << held_run.error_output;
  ExpectPair(screens, kGreetingDay, "after both runs");
  EXPECT_EQ(Entries(screens), 2u);
}

// Root hands its lock file in the board's directory over before the name shows it: made unnamed,
// given to the board's user, then named. Held open at that hand-over (strace delays root's
// fchown) while the board's run starts, the board's run takes its turn by a file of its own
// and keeps it (its first swap held 1 s); root's run then finds that file, waits, and goes last.
TEST_F(Turns, ARootRunsHandOverNeverLeavesTheBoardsRunALockItCannotOpen) {
  const fs::path screens = BoardsPairIn("screens", kBoardUser, 0755);
  using Clock = std::chrono::steady_clock;
  for (int round = 0; round < 4; ++round) {
    const std::string context = "round " + std::to_string(round);
    RunResult root_run;
    Clock::time_point root_end;
    std::thread greeting([&] {
      root_run = Run(kGreetingDay,
                     "timeout -s KILL 60 " +
                         Strace("-e trace=fchown -e inject=fchown:delay_enter=600000:when=1"));
      root_end = Clock::now();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const RunResult board_run =
        Run(kTreeDay,
            "timeout -s KILL 60 " +
                Strace("-e trace=renameat2 -e inject=renameat2:delay_enter=1000000:when=1"),
            "xmas.cfg", true);
    const Clock::time_point board_end = Clock::now();
    greeting.join();
    EXPECT_EQ(root_run.exit_status, 0) << context << "\n" << root_run.error_output;
    EXPECT_EQ(board_run.exit_status, 0) << context << "\n" << board_run.error_output;
    EXPECT_GT(root_end, board_end) << context << ": root's run did not wait for the board's";
    ExpectPair(screens, kGreetingDay, context);
    EXPECT_EQ(Entries(screens), 2u) << context;
  }
}

// A root run killed at its hand-over leaves no lock file of root's: the board's runs after it
// take turns there (the second waits for the first, held 1 s at its first swap), and the
// check finds nothing to say of the lock.
TEST_F(Turns, ARootRunKilledAtItsHandOverLeavesTheBoardsRunsTheirTurns) {
  const fs::path screens = BoardsPairIn("screens", kBoardUser, 0755);
  const RunResult killed =
      Run(kGreetingDay, Strace("-e trace=fchown -e inject=fchown:signal=KILL:when=1"));
  EXPECT_EQ(killed.exit_status, 128 + SIGKILL);
  EXPECT_EQ(ReadFileBytes(screens / "xmas.ans"), "old ansi");
  EXPECT_EQ(Entries(screens), 2u) << "the killed root run left a file";
  RunOptions check;
  check.arguments = {"--check", "xmas.cfg"};
  check.working_directory = dir.Path().string();
  check.as_unprivileged_user = true;
  const RunResult checked = RunYulira(check);
  EXPECT_EQ(checked.exit_status, 0) << checked.output;
  EXPECT_EQ(checked.output.find(".yulira.lock"), std::string::npos) << checked.output;
  using Clock = std::chrono::steady_clock;
  for (int round = 0; round < 2; ++round) {
    const std::string context = "round " + std::to_string(round);
    RunResult first;
    Clock::time_point first_end;
    std::thread tree([&] {
      first = Run(kTreeDay,
                  "timeout -s KILL 60 " +
                      Strace("-e trace=renameat2 -e inject=renameat2:delay_enter=1000000:when=1"),
                  "xmas.cfg", true);
      first_end = Clock::now();
    });
    // The second starts once the first holds the turn, however loaded the machine is.
    for (int wait = 0; wait < 1000 && !fs::exists(screens / ".yulira.lock"); ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const RunResult second = Run(kGreetingDay, "timeout -s KILL 60 ", "xmas.cfg", true);
    const Clock::time_point second_end = Clock::now();
    tree.join();
    EXPECT_EQ(first.exit_status, 0) << context << "\n" << first.error_output;
    EXPECT_EQ(second.exit_status, 0) << context << "\n" << second.error_output;
    EXPECT_GT(second_end, first_end) << context << ": the second run did not wait";
    ExpectPair(screens, kGreetingDay, context);
    EXPECT_EQ(Entries(screens), 2u) << context;
  }
}

// A lock file of root's in the board's directory (what root's runs left before they gave theirs
// away) that the board's run may not open: waited for while a process holds it, removed where
// none does, and where the board's run may not remove it (root's sticky directory) the run ends
// with 70 and says why rather than take its turn elsewhere. The check names it each time.
TEST_F(Turns, ALockFileOfRootsTheBoardsRunCannotOpenIsWaitedForMendedOrNamed) {
  const fs::path screens = BoardsPairIn("screens", kBoardUser, 0755);
  RunOptions check;
  check.arguments = {"--check", "xmas.cfg"};
  check.working_directory = dir.Path().string();
  check.as_unprivileged_user = true;
  const std::string unopenable = "screens/.yulira.lock is owned by " + UserShown(0) +
                                 " and may not be opened by " + UserShown(kBoardUser);

  // Held by a process of root's for 1 s.
  {
    const int held = HoldTurnAsARunDoes(screens);
    ASSERT_GE(held, 0);
    const RunResult checked = RunYulira(check);
    EXPECT_NE(checked.output.find("warning: another run holds screens now (process " +
                                  std::to_string(getpid()) + ", by screens/.yulira.lock)"),
              std::string::npos)
        << checked.output;
    std::thread release([&] {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      ReleaseTurn(screens, held);
    });
    const auto start = std::chrono::steady_clock::now();
    const RunResult run = RunAsNobody();
    release.join();
    EXPECT_EQ(run.exit_status, 0) << run.error_output;
    EXPECT_GE(SecondsSince(start), 0.9) << "the board's run did not wait";
    ExpectPair(screens, kTreeDay, "after the held lock");
    EXPECT_EQ(Entries(screens), 2u);
  }
  // Left, held by none: removed.
  {
    const int left =
        open((screens / ".yulira.lock").c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(left, 0);
    close(left);
    const RunResult checked = RunYulira(check);
    EXPECT_NE(checked.output.find("warning: " + unopenable +
                                  ", and no run holds it: a run removes it and takes its turn "
                                  "there\n"),
              std::string::npos)
        << checked.output;
    const RunResult run = RunAsNobody(kGreetingDay);
    EXPECT_EQ(run.exit_status, 0) << run.error_output;
    ExpectPair(screens, kGreetingDay, "after the left lock file");
    EXPECT_EQ(Entries(screens), 2u);
  }
  // Left in root's sticky directory, where the board's user may add files but not remove root's.
  {
    const fs::path drop = BoardsPairIn("drop", 0, 01777);
    const int left =
        open((drop / ".yulira.lock").c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(left, 0);
    close(left);
    const std::string why =
        "drop/.yulira.lock is owned by " + UserShown(0) + " and may not be opened by " +
        UserShown(kBoardUser) +
        "; no run holds it, "
        "and this run may not remove it (Operation not permitted): a run as root gives it to the "
        "directory's owner";
    // The check ends as the run ends, with the run's reason.
    const RunResult checked = RunYulira(check);
    EXPECT_EQ(checked.exit_status, 70) << checked.output;
    EXPECT_TRUE(checked.output.ends_with("\nvalue 3, the colour file: drop/xmas.ans: " + why +
                                         "\nError : 70 \n"))
        << checked.output;
    const RunResult run = RunAsNobody(kGreetingDay);
    ExpectReason(run, 70, "value 3, the colour file: drop/xmas.ans: " + why);
    EXPECT_EQ(ReadFileBytes(drop / "xmas.ans"), "old ansi");
    EXPECT_EQ(Entries(drop), 3u);
  }
}

// A drop directory of root's (733): the board's user may add files and rename over its own, but
// not list what is there.
TEST_F(Turns, KilledRunsLeaveNoPileInADirectoryThatCannotBeListed) {
  const fs::path drop = BoardsPairIn("drop", 0, 0733);
  for (int kill = 0; kill < 4; ++kill) {
    // Killed as the plain file is flushed: both new files exist by then.
    const RunResult killed = Run(
        kTreeDay, Strace("-e trace=fsync -e inject=fsync:signal=KILL:when=2"), "xmas.cfg", true);
    EXPECT_EQ(killed.exit_status, 128 + SIGKILL);
    EXPECT_EQ(ReadFileBytes(drop / "xmas.ans"), "old ansi");
    // The pair, one leftover per display file, and the lock file: each killed run cleared the
    // one before it.
    EXPECT_EQ(Entries(drop), 5u) << "after kill " << kill;
  }
  const RunResult clean = RunAsNobody(kGreetingDay);
  EXPECT_EQ(clean.exit_status, 0) << clean.error_output;
  ExpectPair(drop, kGreetingDay, "after the clean run");
  EXPECT_EQ(Entries(drop), 2u);
}

// --- The lock file and the places for it elsewhere --------------------------------------------

// A lock file of the board's that its group or anyone may open (as a careless umask leaves it):
// another user could take its lock to keep every run waiting. The board's run takes its turn
// elsewhere rather than wait for that user's lock.
TEST_F(Turns, ALockFileOthersMayOpenIsNotTheRunsTurn) {
  const fs::path screens = BoardsPairIn("screens", kBoardUser, 0755);
  const struct {
    const char* name;
    gid_t group;
    mode_t mode;
  } cases[] = {
      {"its group may open it", kOther, 0660},
      {"anyone may open it", kBoardUser, 0606},
  };
  for (const auto& c : cases) {
    const fs::path lock = screens / ".yulira.lock";
    WriteFileBytes(lock, "");
    ASSERT_EQ(chown(lock.c_str(), kBoardUser, c.group), 0);
    ASSERT_EQ(chmod(lock.c_str(), c.mode), 0);
    const HeldByAnotherUser held(lock, Hold::WriteLock);
    ASSERT_TRUE(held.Held()) << c.name;
    const auto start = std::chrono::steady_clock::now();
    const RunResult run = Run(kTreeDay, "timeout -s KILL 60 ", "xmas.cfg", true);
    EXPECT_EQ(run.exit_status, 0) << c.name << "\n" << run.error_output;
    EXPECT_LT(SecondsSince(start), 5.0) << c.name;  // another run is waited for 10 s
    ExpectPair(screens, kTreeDay, c.name);
    fs::remove(lock);
  }
}

// A lock file of root's with a second link in the board's directory: where the kernel lets users
// link files they do not own (fs.protected_hardlinks=0), the board's user could have linked any
// file of root's there as .yulira.lock. A root run must not give that file to the board's user.
// (Root makes the link here, as such a user could; the sysctl is not needed for that.)
TEST_F(Turns, ARootRunGivesNoLinkedFileOfRootsAway) {
  const fs::path screens = BoardsPairIn("screens", kBoardUser, 0755);
  const fs::path precious = dir / "precious";
  WriteFileBytes(precious, "root's own\n");
  ASSERT_EQ(chmod(precious.c_str(), 0600), 0);
  ASSERT_EQ(link(precious.c_str(), (screens / ".yulira.lock").c_str()), 0);
  const RunResult run = Run(kTreeDay, "timeout -s KILL 60 ");
  EXPECT_EQ(run.exit_status, 0) << run.error_output;
  ExpectPair(screens, kTreeDay, "root's run");
  struct stat status;
  ASSERT_EQ(stat(precious.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 0u) << "root's file was given away";
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  EXPECT_EQ(ReadFileBytes(precious), "root's own\n");
}

// Where the run may not add its lock file to the display directory (root's, 711, for the board's
// user; a read-only file system, for root), it makes it in a directory of its user's alone: first
// /run/lock/yulira-UID (/run/yulira-0 for root), then /tmp/yulira-UID. One another user owns, or
// that others may enter, is passed over. The test has /run and /tmp of its own.
TEST_F(Turns, ALockElsewhereIsMadeInTheRunsOwnDirectoryInItsOrder) {
  const char* own = std::getenv("YULIRA_OWN_MACHINE_DIRS");
  if (own == nullptr || std::string(own) != "yes") {
    GTEST_SKIP() << "needs /run and /tmp of its own (tests/support/own_machine_dirs.sh)";
  }
  const fs::path screens = BoardsPairIn("screens", 0, 0711);
  const fs::path run_lock = "/run/lock/yulira-" + std::to_string(kBoardUser);
  const fs::path tmp_lock = "/tmp/yulira-" + std::to_string(kBoardUser);
  const struct {
    const char* name;
    uid_t planted_owner;  // of a planted /run/lock/yulira-UID, when any
    mode_t planted_mode;
  } cases[] = {
      {"nothing there before", 0, 0},
      {"another user's, anyone may write it", kOther, 0777},
      {"the board's, others may enter it", kBoardUser, 0755},
  };
  for (const auto& c : cases) {
    fs::remove_all(run_lock);
    fs::remove_all(tmp_lock);
    struct timespec planted_time = {};
    if (c.planted_mode != 0) {
      fs::create_directory(run_lock);
      ASSERT_EQ(chown(run_lock.c_str(), c.planted_owner, c.planted_owner), 0);
      ASSERT_EQ(chmod(run_lock.c_str(), c.planted_mode), 0);
      struct stat status;
      ASSERT_EQ(stat(run_lock.c_str(), &status), 0);
      planted_time = status.st_mtim;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const RunResult run = Run(kTreeDay, "timeout -s KILL 60 ", "xmas.cfg", true);
    EXPECT_EQ(run.exit_status, 0) << c.name << "\n" << run.error_output;
    ExpectPair(screens, kTreeDay, c.name);
    const fs::path used = c.planted_mode == 0 ? run_lock : tmp_lock;
    struct stat status;
    ASSERT_EQ(stat(used.c_str(), &status), 0) << c.name << ": no " << used;
    EXPECT_EQ(status.st_uid, kBoardUser) << c.name;
    EXPECT_EQ(status.st_mode & 07777, 0700u) << c.name;
    if (c.planted_mode == 0) {
      EXPECT_FALSE(fs::exists(tmp_lock)) << c.name << ": /tmp before /run/lock";
    } else {
      ASSERT_EQ(stat(run_lock.c_str(), &status), 0);
      EXPECT_TRUE(status.st_mtim.tv_sec == planted_time.tv_sec &&
                  status.st_mtim.tv_nsec == planted_time.tv_nsec)
          << c.name << ": the run made its lock file in " << run_lock;
    }
  }
  // Root, on a display directory that takes no new file.
  const fs::path read_only = dir / "read-only";
  fs::create_directory(read_only);
  const ScratchMount mount(read_only, "size=1m");
  ASSERT_TRUE(mount.Mounted());
  WriteFileBytes(read_only / "xmas.bbs", "old");
  Configure("Test Board BBS", "WC", "read-only/xmas.bbs", "", "root.cfg");
  ASSERT_TRUE(const_cast<ScratchMount&>(mount).MakeReadOnly());
  for (const bool planted : {false, true}) {
    // Planted: another user's, which root could enter whatever its mode.
    fs::remove_all("/run/yulira-0");
    fs::remove_all("/tmp/yulira-0");
    struct stat status = {};
    if (planted) {
      fs::create_directory("/run/yulira-0");
      ASSERT_EQ(chown("/run/yulira-0", kOther, kOther), 0);
      ASSERT_EQ(chmod("/run/yulira-0", 0700), 0);
      ASSERT_EQ(stat("/run/yulira-0", &status), 0);
    }
    const struct timespec planted_time = status.st_mtim;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const RunResult root_run = Run(kTreeDay, "timeout -s KILL 60 ", "root.cfg");
    const char* used = planted ? "/tmp/yulira-0" : "/run/yulira-0";
    ASSERT_EQ(stat(used, &status), 0) << "root's run: no " << used << "\n" << root_run.error_output;
    EXPECT_EQ(status.st_uid, 0u);
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    if (!planted) {
      EXPECT_FALSE(fs::exists("/tmp/yulira-0")) << "root's run: /tmp before /run";
    } else {
      ASSERT_EQ(stat("/run/yulira-0", &status), 0);
      EXPECT_TRUE(status.st_mtim.tv_sec == planted_time.tv_sec &&
                  status.st_mtim.tv_nsec == planted_time.tv_nsec)
          << "root's run made its lock file in another user's /run/yulira-0";
    }
  }
}

// --- What a sweep may take --------------------------------------------------------------------

// In a directory the board's user may add to but not list (733), a run finds a killed run's
// leftovers by the names it derives, each of them. Three of the four names are kept by files of
// another user's (each what a killed run left, given away), so that a killed run's leftover sits
// at the last name; the next run removes it.
TEST_F(Turns, ASweepWhereNoListingIsAllowedTriesEveryDerivedName) {
  const fs::path drop = BoardsPairIn("drop", 0, 0733);
  auto strays = [&] {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(drop)) {
      const std::string name = entry.path().filename().string();
      struct stat status;
      if (name.starts_with(".xmas.") && lstat(entry.path().c_str(), &status) == 0 &&
          status.st_uid != kOther) {
        found.push_back(entry.path());
      }
    }
    return found;
  };
  for (int kill = 0; kill < 4; ++kill) {
    const RunResult killed = Run(
        kTreeDay, Strace("-e trace=fsync -e inject=fsync:signal=KILL:when=2"), "xmas.cfg", true);
    ASSERT_EQ(killed.exit_status, 128 + SIGKILL);
    ASSERT_EQ(strays().size(), 2u) << "after kill " << kill;  // one per display file
    if (kill == 3) break;
    for (const fs::path& stray : strays()) ASSERT_EQ(chown(stray.c_str(), kOther, kOther), 0);
  }
  const RunResult clean = RunAsNobody(kGreetingDay);
  EXPECT_EQ(clean.exit_status, 0) << clean.error_output;
  ExpectPair(drop, kGreetingDay, "after the clean run");
  EXPECT_EQ(strays().size(), 0u) << "the leftover at the last derived name stayed";
  // The pair, the other user's six and the lock file the killed run left, which the clean run
  // took and removed.
  EXPECT_EQ(Entries(drop), 8u);
}

// A run's new files are held by it while it writes them: a second run that gets the turn
// meanwhile (here: someone removed the first run's lock file) sweeps around them.
TEST_F(Turns, ARunningRunsNewFilesAreNotSweptByAnotherRun) {
  const fs::path screens = BoardsPairIn("screens", kBoardUser, 0755);
  RunResult first;
  // Held 4 s at the flush of its ANSI file: both new files made, both still open, while the second
  // run sweeps (not after: once closed, a new file is not held until its rename).
  std::thread tree([&] {
    first = Run(
        kTreeDay,
        "timeout -s KILL 60 " + Strace("-e trace=fsync -e inject=fsync:delay_enter=4000000:when=1"),
        "xmas.cfg", true);
  });
  const auto start = std::chrono::steady_clock::now();
  bool both = false;
  for (int wait = 0; wait < 200 && !both; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    int made = 0;
    for (const auto& entry : fs::directory_iterator(screens)) {
      made += entry.path().filename().string().starts_with(".xmas.") ? 1 : 0;
    }
    both = made == 2;
  }
  EXPECT_TRUE(both) << "the first run's new files did not show";
  fs::remove(screens / ".yulira.lock");
  const RunResult second = Run(kGreetingDay, "timeout -s KILL 60 ", "xmas.cfg", true);
  EXPECT_LT(SecondsSince(start), 3.5) << "the second run ended after the first went on";
  tree.join();
  EXPECT_EQ(second.exit_status, 0) << second.error_output;
  EXPECT_EQ(first.exit_status, 0) << first.error_output;
  ExpectPair(screens, kTreeDay, "after both runs");
  EXPECT_EQ(Entries(screens), 2u);
}

}  // namespace
}  // namespace yulira::testing
