// Runs take turns by a lock no other user can take or hold, and another user cannot keep what a
// stopped run left: watched through the real program, with a second user the test makes up
// (a number no account holds, neither root nor the run's user) holding every lock a reader may
// take.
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
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "display_fixture.h"
#include "run_program.h"
#include "scratch_mount.h"
#include "temp_dir.h"
#include "user_database.h"
#include "user_shown.h"

namespace yulira::testing {
namespace {

namespace fs = std::filesystem;

const uid_t kOther = kOtherUser;  // neither root nor the board's user: no account holds it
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
  // Whether a run holds the lock file now.
  static bool IsHeld(const fs::path& lock) {
    const int file = open(lock.c_str(), O_RDONLY | O_CLOEXEC);
    struct flock status = {};
    status.l_type = F_WRLCK;
    status.l_whence = SEEK_SET;
    const bool held = file >= 0 && fcntl(file, F_GETLK, &status) == 0 && status.l_type != F_UNLCK;
    if (file >= 0) close(file);
    return held;
  }
  // Waits until a run holds the lock file (at most 30 s, however loaded the machine is), or, with
  // `while_held`, only while a run still holds that one.
  static bool WaitUntilHeld(const fs::path& lock, const fs::path& while_held = {}) {
    for (int wait = 0; wait < 3000; ++wait) {
      if (IsHeld(lock)) return true;
      if (!while_held.empty() && !IsHeld(while_held)) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // The name of the lock file for `display_directory` in a place of a user's own.
  static std::string OwnLockName(const fs::path& display_directory) {
    struct stat status;
    if (stat(display_directory.c_str(), &status) != 0) return "";
    return ".yulira-" + std::to_string(status.st_dev) + "-" + std::to_string(status.st_ino) +
           ".lock";
  }
  // The lock file of in-place runs of the board's user for `directory`, in its runtime directory.
  static fs::path InPlaceLockFile(const fs::path& directory) {
    return fs::path(BoardUsersRuntimeDirectory()) / OwnLockName(directory);
  }
  // Waits until `count` new files in the directory hold their bytes (a run has closed them);
  // false after 30 s.
  static bool WaitUntilNewFilesWritten(const fs::path& directory, size_t count) {
    for (int wait = 0; wait < 3000; ++wait) {
      size_t written = 0;
      for (const auto& entry : fs::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".xmas.") && entry.file_size() > 0) ++written;
      }
      if (written >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // --check of xmas.cfg, as the board's user or as root, ending with 70 and the run's reason.
  void ExpectCheckRefuses(bool as_board_user, const std::string& message,
                          const std::string& context) {
    RunOptions check;
    check.arguments = {"--check", "xmas.cfg"};
    check.working_directory = dir.Path().string();
    check.as_unprivileged_user = as_board_user;
    const RunResult checked = RunYulira(check);
    EXPECT_EQ(checked.exit_status, 70) << context << "\n" << checked.output;
    EXPECT_TRUE(checked.output.ends_with("\n" + message + "\nError : 70 \n")) << context << "\n"
                                                                              << checked.output;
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

// In the board's directory that its group may write (2775, the README's layout), a group member
// puts something else at the lock file's name: a directory, a link, or a file of her own that
// more users may open than may add files there. It is no run's lock file, so root's run and the
// board's both end with 70 and say why, the check the same, and nothing is removed or taken
// elsewhere: the two never take their turns apart.
TEST_F(Turns, ANameThatIsNotARunsLockFileEndsRootsRunAndTheBoardsWith70) {
  const fs::path screens = BoardsPairIn("screens", kBoardUser, 02775);
  ASSERT_EQ(chown(screens.c_str(), kBoardUser, kOther), 0);
  ASSERT_EQ(chmod(screens.c_str(), 02775), 0);
  const fs::path lock = screens / ".yulira.lock";
  const struct {
    const char* name;
    const char* why;
  } cases[] = {
      {"a directory", "is a directory, not a run's lock file"},
      {"a link", "is a symbolic link, not a run's lock file"},
      {"her own file anyone may open",
       "has mode 0666, so users who may not add files to the directory may open it"},
  };
  for (const auto& c : cases) {
    fs::remove_all(lock);
    const std::string kind = c.name;
    if (kind == "a directory") fs::create_directory(lock);
    if (kind == "a link") fs::create_symlink("xmas.ans", lock);
    if (kind == "her own file anyone may open") {
      WriteFileBytes(lock, "");
      ASSERT_EQ(chmod(lock.c_str(), 0666), 0);
    }
    ASSERT_EQ(lchown(lock.c_str(), kOther, kOther), 0);
    const std::string message =
        "value 3, the colour file: screens/xmas.ans: screens/.yulira.lock " + std::string(c.why);
    for (const bool as_board_user : {true, false}) {
      const std::string context = kind + (as_board_user ? ", the board's run" : ", root's run");
      ExpectCheckRefuses(as_board_user, message, context);
      const RunResult run = Run(kTreeDay, "timeout -s KILL 60 ", "xmas.cfg", as_board_user);
      ExpectReason(run, 70, message);
      EXPECT_EQ(ReadFileBytes(screens / "xmas.ans"), "old ansi") << context;
      EXPECT_TRUE(fs::exists(fs::symlink_status(lock))) << context << ": removed";
      EXPECT_EQ(Entries(screens), 3u) << context;
    }
  }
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
// the board's user's, and are written in place. Another user made the lock directories of the
// program's earlier releases first (/run/lock/yulira-UID, /tmp/yulira-UID): they are no part of
// a turn any more, and are left as they are.
TEST_F(Turns, RunsWritingInPlaceWhereTheyMayNotAddFilesTakeTurns) {
  const fs::path screens = BoardsPairIn("screens", 0, 0711);
  std::vector<fs::path> planted;
  if (const char* own = std::getenv("YULIRA_OWN_MACHINE_DIRS"); own && std::string(own) == "yes") {
    for (const char* base : {"/run/lock", "/tmp"}) {
      planted.push_back(fs::path(base) / ("yulira-" + std::to_string(kBoardUser)));
      fs::create_directory(planted.back());
      ASSERT_EQ(chown(planted.back().c_str(), kOther, kOther), 0);
      ASSERT_EQ(chmod(planted.back().c_str(), 0777), 0);
    }
  }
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
    const std::string context = "round " + std::to_string(round);
    // The tree's starts once the greeting's holds the turn, however loaded the machine is.
    EXPECT_TRUE(WaitUntilHeld(InPlaceLockFile(screens))) << context;
    const RunResult tree = Run(kTreeDay, "timeout -s KILL 60 ", "xmas.cfg", true);
    greeting.join();
    EXPECT_EQ(held_run.exit_status, 0) << context << "\n" << held_run.error_output;
    EXPECT_EQ(tree.exit_status, 0) << context << "\n" << tree.error_output;
    // The tree's run waited for its turn, so its pair is whole and last.
    ExpectPair(screens, kTreeDay, context);
  }
  ASSERT_EQ(chmod(screens.c_str(), 0755), 0);
  EXPECT_EQ(Entries(screens), 2u);
  for (const fs::path& place : planted) {
    EXPECT_EQ(Entries(place), 0u) << place;
    fs::remove_all(place);
  }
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
  // Once its new files are closed, the greeting's run is held at its first swap.
  EXPECT_TRUE(WaitUntilNewFilesWritten(screens, 2));
  ASSERT_TRUE(fs::remove(screens / ".yulira.lock"));
  const RunResult tree = Run(kTreeDay, "timeout -s KILL 60 ");
  greeting.join();
  EXPECT_EQ(tree.exit_status, 0) << tree.error_output;
  EXPECT_EQ(held_run.exit_status, 0) << held_run.error_output;
  ExpectPair(screens, kGreetingDay, "after both runs");
  EXPECT_EQ(Entries(screens), 2u);
}

// A root run killed at any of its steps in the board's directory leaves nothing of root's there:
// it makes its lock file and its new files as the board's user from their first moment. The
// board's next run clears what is left and takes its turn as ever.
TEST_F(Turns, ARootRunKilledAtAnyStepLeavesNothingOfRootsInTheBoardsDirectory) {
  const fs::path screens = BoardsPairIn("screens", kBoardUser, 0755);
  int kills = 0;
  for (const char* call : {"openat", "fchmod", "fcntl", "linkat", "write", "fsync", "fchown",
                           "renameat2", "unlinkat"}) {
    for (int when = 1; when <= 3; ++when) {
      const std::string context = std::string(call) + " #" + std::to_string(when);
      const RunResult killed =
          Run(kGreetingDay, "timeout -s KILL 60 " +
                                Strace(std::string("-e trace=") + call + " -e inject=" + call +
                                       ":signal=KILL:when=" + std::to_string(when)));
      if (killed.exit_status != 128 + SIGKILL) continue;  // the run made fewer such calls
      ++kills;
      for (const auto& entry : fs::directory_iterator(screens)) {
        struct stat status;
        ASSERT_EQ(lstat(entry.path().c_str(), &status), 0);
        EXPECT_NE(status.st_uid, 0u) << context << ": " << entry.path() << " is root's";
      }
      const RunResult board = RunAsNobody(kTreeDay);
      EXPECT_EQ(board.exit_status, 0) << context << "\n" << board.error_output;
      ExpectPair(screens, kTreeDay, context);
      EXPECT_EQ(Entries(screens), 2u) << context;
    }
  }
  EXPECT_GE(kills, 12) << "too few of root's steps were reached";
}

// Root's runs and the board's take turns in every layout both may add files to: the board's own
// directory, a directory of root's that the board's group may write (2775), and root's sticky
// one anyone may add to (1777). The first run is held just before its second exchange; the
// second starts once the first holds the turn, waits for it, and so goes last: the pair is whole
// and the second's, and every file is the board's.
TEST_F(Turns, RootsRunAndTheBoardsTakeTurnsInEveryLayoutBothMayWrite) {
  const struct {
    const char* name;
    uid_t owner;
    gid_t group;
    mode_t mode;
  } layouts[] = {
      {"the board's own (755)", kBoardUser, kBoardUser, 0755},
      {"root's, the board's group may write (2775)", 0, kBoardUser, 02775},
      {"root's, anyone may add to it (1777)", 0, 0, 01777},
  };
  int round = 0;
  for (const auto& layout : layouts) {
    for (const bool root_first : {true, false}) {
      const std::string name = "screens" + std::to_string(++round);
      const fs::path screens = BoardsPairIn(name, layout.owner, layout.mode);
      ASSERT_EQ(chown(screens.c_str(), layout.owner, layout.group), 0);
      ASSERT_EQ(chmod(screens.c_str(), layout.mode), 0);
      const std::string context =
          std::string(layout.name) + (root_first ? ", root first" : ", the board first");
      RunResult first;
      std::thread held([&] {
        first = Run(kGreetingDay,
                    "timeout -s KILL 60 " +
                        Strace("-e trace=renameat2 -e inject=renameat2:delay_enter=800000:when=2"),
                    "xmas.cfg", !root_first);
      });
      // The second starts once the first holds the turn, however loaded the machine is.
      EXPECT_TRUE(WaitUntilHeld(screens / ".yulira.lock"))
          << context << ": the first run never held the turn";
      const RunResult second = Run(kTreeDay, "timeout -s KILL 60 ", "xmas.cfg", root_first);
      held.join();
      EXPECT_EQ(first.exit_status, 0) << context << "\n" << first.error_output;
      EXPECT_EQ(second.exit_status, 0) << context << "\n" << second.error_output;
      ExpectPair(screens, kTreeDay, context);
      for (const auto& entry : fs::directory_iterator(screens)) {
        struct stat status;
        ASSERT_EQ(lstat(entry.path().c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, kBoardUser) << context << ": " << entry.path();
      }
      EXPECT_EQ(Entries(screens), 2u) << context;
    }
  }
}

// A lock file of root's in the board's directory (what root's runs left when they made theirs as
// root) that the board's run may not open: the board's run never removes it, whether a run holds
// it or not, and ends with 70 saying what to do; the check says the same. Root's next run takes
// it and, done, removes it, and the board's runs go on.
TEST_F(Turns, ALockFileTheBoardsRunMayNotOpenIsNamedNeverRemoved) {
  const fs::path screens = BoardsPairIn("screens", kBoardUser, 0755);
  const int left =
      open((screens / ".yulira.lock").c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  ASSERT_GE(left, 0);
  close(left);
  const std::string message =
      "value 3, the colour file: screens/xmas.ans: screens/.yulira.lock "
      "is owned by " +
      UserShown(0) + " with mode 0600 and may not be opened by " + UserShown(kBoardUser) +
      "; a run never removes a lock file it may not open: remove it once "
      "no run is at work there";
  ExpectCheckRefuses(true, message, "the board's check");
  ExpectReason(RunAsNobody(), 70, message);
  EXPECT_EQ(ReadFileBytes(screens / "xmas.ans"), "old ansi");
  EXPECT_EQ(Entries(screens), 3u);
  EXPECT_EQ(Run(kGreetingDay).exit_status, 0);  // root's
  EXPECT_EQ(Entries(screens), 2u);
  EXPECT_EQ(RunAsNobody().exit_status, 0);
  ExpectPair(screens, kTreeDay, "after root's run");
  EXPECT_EQ(Entries(screens), 2u);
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

// A lock file of the board's that users who may not add files to its directory may open (as a
// careless umask or chmod leaves it): another user could take its lock to keep every run
// waiting. It is not a run's lock file: the run ends with 70 at once, saying why, and the check
// says the same.
TEST_F(Turns, ALockFileWiderThanItsDirectoryEndsTheRunWith70) {
  const fs::path screens = BoardsPairIn("screens", kBoardUser, 0755);
  const struct {
    const char* name;
    gid_t group;
    mode_t mode;
    const char* mode_text;
  } cases[] = {
      {"its group may open it", kOther, 0660, "0660"},
      {"anyone may open it", kBoardUser, 0606, "0606"},
  };
  for (const auto& c : cases) {
    const fs::path lock = screens / ".yulira.lock";
    WriteFileBytes(lock, "");
    ASSERT_EQ(chown(lock.c_str(), kBoardUser, c.group), 0);
    ASSERT_EQ(chmod(lock.c_str(), c.mode), 0);
    const HeldByAnotherUser held(lock, Hold::WriteLock);
    ASSERT_TRUE(held.Held()) << c.name;
    const std::string message =
        "value 3, the colour file: screens/xmas.ans: screens/.yulira.lock has mode " +
        std::string(c.mode_text) + ", so users who may not add files to the directory may open it";
    const auto start = std::chrono::steady_clock::now();
    ExpectReason(Run(kTreeDay, "timeout -s KILL 60 ", "xmas.cfg", true), 70, message);
    EXPECT_LT(SecondsSince(start), 5.0) << c.name;  // another run is waited for 10 s
    ExpectCheckRefuses(true, message, c.name);
    EXPECT_EQ(ReadFileBytes(screens / "xmas.ans"), "old ansi") << c.name;
    fs::remove(lock);
  }
}

// A file of root's with a second link at the lock file's name in the board's directory: where
// the kernel lets users link files they do not own (fs.protected_hardlinks=0), the board's user
// could have linked any file of root's there. Root's run takes no turn by it and changes nothing
// of it. (Root makes the link here, as such a user could; the sysctl is not needed for that.)
TEST_F(Turns, ARootRunTakesNoTurnByALinkedFileOfRoots) {
  const fs::path screens = BoardsPairIn("screens", kBoardUser, 0755);
  const fs::path precious = dir / "precious";
  WriteFileBytes(precious, "root's own\n");
  ASSERT_EQ(chmod(precious.c_str(), 0600), 0);
  ASSERT_EQ(link(precious.c_str(), (screens / ".yulira.lock").c_str()), 0);
  ExpectReason(Run(kTreeDay, "timeout -s KILL 60 "), 70,
               "value 3, the colour file: screens/xmas.ans: screens/.yulira.lock has 2 links");
  EXPECT_EQ(ReadFileBytes(screens / "xmas.ans"), "old ansi");
  struct stat status;
  ASSERT_EQ(stat(precious.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 0u);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  EXPECT_EQ(status.st_nlink, 2u);
  EXPECT_EQ(ReadFileBytes(precious), "root's own\n");
}

// Where the board's user may not add files to the display directory (root's, 711), its runs
// write in place and take their turn in a place of their user's own: its home, else the runtime
// directory systemd makes for the unit (the tests' board user has no home; RUNTIME_DIRECTORY is
// the test's). A place another user made, or none at all, is never taken for "no turn": the run
// ends with 70, naming what it found, and the check says the same.
TEST_F(Turns, InPlaceRunsTakeTheirTurnInAPlaceOfTheirUsersOwnOrEndWith70) {
  const fs::path screens = BoardsPairIn("screens", 0, 0711);
  const fs::path others = dir / "others-runtime";
  fs::create_directory(others);
  ASSERT_EQ(chown(others.c_str(), kOther, kOther), 0);
  ASSERT_EQ(chmod(others.c_str(), 0700), 0);
  const fs::path open_to_all = dir / "open-runtime";
  fs::create_directory(open_to_all);
  ASSERT_EQ(chown(open_to_all.c_str(), kBoardUser, kBoardUser), 0);
  ASSERT_EQ(chmod(open_to_all.c_str(), 0757), 0);
  const struct {
    const char* name;
    std::string runtime;
    std::string why;  // empty: the run ends well
  } cases[] = {
      {"the unit's runtime directory", "", ""},
      {"no runtime directory", "none", "no runtime directory (RUNTIME_DIRECTORY)"},
      {"another user's", others.string(), others.string() + " is owned by " + UserShown(kOther)},
      {"one anyone may write", open_to_all.string(),
       open_to_all.string() + " may be written by anyone"},
  };
  for (const auto& c : cases) {
    RunOptions run;
    run.arguments = {"xmas.cfg"};
    run.working_directory = dir.Path().string();
    run.as_unprivileged_user = true;
    run.runtime_directory = c.runtime;
    RunOptions check = run;
    check.arguments = {"--check", "xmas.cfg"};
    const RunResult ran = RunYulira(run);
    const RunResult checked = RunYulira(check);
    if (c.why.empty()) {
      EXPECT_EQ(ran.exit_status, 0) << c.name << "\n" << ran.error_output;
      EXPECT_EQ(checked.exit_status, 0) << c.name << "\n" << checked.output;
      ExpectPair(screens, kTreeDay, c.name);
      continue;
    }
    EXPECT_EQ(ran.exit_status, 70) << c.name << "\n" << ran.error_output;
    const std::string start =
        "yulira: value 3, the colour file: screens/xmas.ans: a run that may "
        "not add files to screens takes its turn in a place of its user's "
        "own, and " +
        UserShown(kBoardUser) + " has none: ";
    EXPECT_TRUE(ran.error_output.starts_with(start)) << c.name << "\n" << ran.error_output;
    EXPECT_TRUE(ran.error_output.ends_with(c.why + " (error 70)\n")) << c.name << "\n"
                                                                     << ran.error_output;
    EXPECT_EQ(checked.exit_status, 70) << c.name << "\n" << checked.output;
    EXPECT_NE(checked.output.find(ran.error_output.substr(8, ran.error_output.size() - 20)),
              std::string::npos)
        << c.name << "\n"
        << checked.output;
    EXPECT_EQ(Entries(others), 0u) << c.name;
  }
}

// The lock file in a place of the user's own is the user's alone, as the place is: a file
// there that is no run's (a link, root's, one of two links, or one other users may open, as
// systemd's runtime directory is 755 by default and a careless umask leaves it) is never taken
// or removed: the run ends with 70 at once, saying why, and the check the same, even while
// another user holds a read lock on it.
TEST_F(Turns, AFileAtTheLockNameInAPlaceOfOwnThatIsNoRunsEndsTheRunWith70) {
  const fs::path screens = BoardsPairIn("screens", 0, 0711);
  const fs::path runtime = dir / "unit-runtime";
  fs::create_directory(runtime);
  ASSERT_EQ(chown(runtime.c_str(), kBoardUser, kBoardUser), 0);
  ASSERT_EQ(chmod(runtime.c_str(), 0755), 0);
  const fs::path lock = runtime / OwnLockName(screens);
  const fs::path elsewhere = dir / "elsewhere";
  const struct {
    const char* name;
    std::string why;
  } cases[] = {
      {"a link", "is a symbolic link, not a run's lock file"},
      {"root's", "is owned by " + UserShown(0)},
      {"one of two links", "has 2 links"},
      {"one others may open", "may be opened by other users"},
  };
  for (const auto& c : cases) {
    fs::remove(lock);
    fs::remove(elsewhere);
    const std::string kind = c.name;
    if (kind == "a link") {
      fs::create_symlink(elsewhere, lock);
    } else {
      WriteFileBytes(lock, "");
      ASSERT_EQ(chmod(lock.c_str(), kind == "one others may open" ? 0644 : 0600), 0);
    }
    if (kind == "one of two links") fs::create_hard_link(lock, elsewhere);
    ASSERT_EQ(lchown(lock.c_str(), kind == "root's" ? 0 : kBoardUser, kBoardUser), 0);
    std::optional<HeldByAnotherUser> held;
    if (kind == "one others may open") {
      held.emplace(lock, Hold::ReadLock);
      ASSERT_TRUE(held->Held());
    }
    RunOptions run;
    run.arguments = {"xmas.cfg"};
    run.working_directory = dir.Path().string();
    run.command_prefix = "timeout -s KILL 60 ";
    run.as_unprivileged_user = true;
    run.runtime_directory = runtime.string();
    RunOptions check = run;
    check.arguments = {"--check", "xmas.cfg"};
    const std::string message =
        "value 3, the colour file: screens/xmas.ans: " + lock.string() + " " + c.why;
    const auto start = std::chrono::steady_clock::now();
    ExpectReason(RunYulira(run), 70, message);
    EXPECT_LT(SecondsSince(start), 5.0) << c.name;  // another run is waited for 10 s
    const RunResult checked = RunYulira(check);
    EXPECT_EQ(checked.exit_status, 70) << c.name;
    EXPECT_TRUE(checked.output.ends_with("\n" + message + "\nError : 70 \n")) << checked.output;
    EXPECT_EQ(ReadFileBytes(screens / "xmas.ans"), "old ansi") << c.name;
    EXPECT_TRUE(fs::exists(fs::symlink_status(lock))) << c.name << ": removed";
    EXPECT_EQ(Entries(runtime), 1u) << c.name;
  }
  fs::remove(lock);
  fs::remove(elsewhere);
}

// Root replaces the board's files in a directory of root's where the board's own runs may only
// write them in place (711): root's run takes the display directory's turn and then the board's
// in-place one, in the board's home, where the board's runs take theirs. Root's run is held
// before its second exchange, the board's starts once root holds the board's turn: the board's
// waits, and so goes last, and the pair is whole and the board's (without the turn it would write
// the ANSI file root had put in place and the old plain file, which root's exchange then puts
// back out of the way). The tests' board user has no home: the runs see a user database that
// gives it one.
TEST_F(Turns, RootMeetsTheBoardsInPlaceRunsAtTheBoardsTurn) {
  const fs::path screens = BoardsPairIn("screens", 0, 0711);
  const fs::path home = dir / "home";
  fs::create_directory(home);
  ASSERT_EQ(chown(home.c_str(), kBoardUser, kBoardUser), 0);
  ASSERT_EQ(chmod(home.c_str(), 0700), 0);
  const UserDatabaseWithHome with_home(kBoardUser, kBoardUser, home);
  for (int round = 0; round < 3; ++round) {
    const std::string context = "round " + std::to_string(round);
    RunResult root_run;
    std::thread held([&] {
      root_run =
          Run(kGreetingDay,
              "timeout -s KILL 60 " + with_home.Prefix() + " " +
                  Strace("-e trace=renameat2 -e inject=renameat2:delay_enter=800000:when=2"));
    });
    // Root takes the display directory's turn first, then the board's, at once.
    EXPECT_TRUE(WaitUntilHeld(screens / ".yulira.lock")) << context << ": root took no turn";
    EXPECT_TRUE(WaitUntilHeld(home / OwnLockName(screens), screens / ".yulira.lock"))
        << context << ": root did not take the board's turn";
    const RunResult board_run =
        Run(kTreeDay, "timeout -s KILL 60 " + with_home.Prefix(), "xmas.cfg", true);
    held.join();
    EXPECT_EQ(root_run.exit_status, 0) << context << "\n" << root_run.error_output;
    EXPECT_EQ(board_run.exit_status, 0) << context << "\n" << board_run.error_output;
    ExpectPair(screens, kTreeDay, context);
    EXPECT_EQ(Entries(home), 0u) << context;
  }
  ASSERT_EQ(chmod(screens.c_str(), 0755), 0);
  EXPECT_EQ(Entries(screens), 2u);
}

// Leftovers are cleared only under the display directory's own turn. In a directory of the
// board's that its owner may not add files to (555), a root run acts as the owner would: it
// writes in place and takes its turn in a place of its own (root's home, here one of the test's),
// so no other run's new file there is its to clear: a file of a successor's name stays.
TEST_F(Turns, NothingIsClearedUnderATurnOtherThanTheDirectorysOwn) {
  const fs::path screens = BoardsPairIn("screens", kBoardUser, 0755);
  const fs::path successor = screens / ".xmas.ans.0123456789ab";
  WriteFileBytes(successor, "another run's new file");
  ASSERT_EQ(chown(successor.c_str(), kBoardUser, kBoardUser), 0);
  ASSERT_EQ(chmod(screens.c_str(), 0555), 0);
  const fs::path roots_home = dir / "root-home";
  fs::create_directory(roots_home);
  ASSERT_EQ(chmod(roots_home.c_str(), 0700), 0);
  const UserDatabaseWithHome with_home(0, 0, roots_home);
  const RunResult run = Run(kTreeDay, "timeout -s KILL 60 " + with_home.Prefix());
  EXPECT_EQ(run.exit_status, 0) << run.error_output;
  ExpectPair(screens, kTreeDay, "after root's run");
  EXPECT_EQ(ReadFileBytes(successor), "another run's new file");
  EXPECT_EQ(Entries(screens), 3u);
  EXPECT_EQ(Entries(roots_home), 0u);
  ASSERT_EQ(chmod(screens.c_str(), 0755), 0);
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
