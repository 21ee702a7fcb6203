#include "platform/posix/run_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/error_map.h"
#include "platform/posix/new_file_owner.h"
#include "platform/posix/termination.h"
#include "platform/process.h"

namespace yulira::platform::posix {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kLockName = ".yulira.lock";
constexpr std::chrono::seconds kLongestWait{10};
constexpr std::chrono::milliseconds kPause{25};

// Where a lock file is, or would be.
struct LockPlace {
  Descriptor directory;
  std::string name;
  std::string path;  // for what the run and the check say
  // Whom the lock file belongs to: the run's user, or, for a run as root in a display directory
  // another user owns, that user, as every new file root makes there (so that root's runs and
  // the board's take turns by the one file).
  Owner owner = {geteuid(), getegid()};
};

std::string WhyNotTheRunsOwn(const struct stat& file, const LockPlace& place) {
  if (!S_ISREG(file.st_mode)) return "is not a regular file";
  // Root's own file too, where root gives its lock files away: one a root run left before.
  const bool owners = file.st_uid == place.owner.user || file.st_uid == geteuid();
  if (!owners) return "is owned by uid " + std::to_string(file.st_uid);
  if ((file.st_mode & 077) != 0) return "may be opened by other users";
  if (file.st_nlink > 1) return "has " + std::to_string(file.st_nlink) + " links";
  return {};
}

bool SameFile(const struct stat& first, const struct stat& second) {
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

struct flock WholeFile(short type) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return lock;
}

// The process that holds the lock file (a process lock, so the kernel names it); 0 when none.
pid_t LockingProcess(int file) {
  struct flock lock = WholeFile(F_WRLCK);
  if (fcntl(file, F_GETLK, &lock) != 0 || lock.l_type == F_UNLCK) return 0;
  return lock.l_pid;
}

// One try at the lock, without waiting.
struct Attempt {
  enum class Result { Taken, Held, Unusable };
  Result result = Result::Unusable;
  Descriptor file;  // the lock, when taken
  pid_t locking_process = 0;
  std::string why;  // when Unusable
};

Attempt TryLock(const LockPlace& place) {
  for (;;) {
    Attempt attempt;
    attempt.file = Descriptor(openat(place.directory.Get(), place.name.c_str(),
                                     O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    struct stat opened;
    if (!attempt.file.IsOpen() || fstat(attempt.file.Get(), &opened) != 0) {
      attempt.why = place.path + ": " + HostErrorText(errno);
      return attempt;
    }
    if (opened.st_nlink == 0) continue;  // removed by the run that held it: made anew
    if (const std::string why = WhyNotTheRunsOwn(opened, place); !why.empty()) {
      attempt.why = place.path + " " + why;
      attempt.file = Descriptor();
      return attempt;
    }
    // Root's new lock file goes to the directory's owner at once: else the board's run, finding
    // a file not its own, would take its turn elsewhere, and the two would not take turns.
    // Should it fail (a file system without owners), the run still has its turn.
    if (opened.st_uid != place.owner.user &&
        fchown(attempt.file.Get(), place.owner.user, place.owner.group) != 0) {
      errno = 0;
    }
    // Made under a umask that left the user without reading or writing: the next run opens it.
    if ((opened.st_mode & 0600) != 0600) fchmod(attempt.file.Get(), 0600);
    struct flock lock = WholeFile(F_WRLCK);
    if (fcntl(attempt.file.Get(), F_SETLK, &lock) != 0) {
      if (errno != EAGAIN && errno != EACCES) {
        // A file system without locks: the file made for nothing goes again.
        attempt.why = place.path + ": " + HostErrorText(errno);
        unlinkat(place.directory.Get(), place.name.c_str(), 0);
        attempt.file = Descriptor();
        return attempt;
      }
      attempt.result = Attempt::Result::Held;
      attempt.locking_process = LockingProcess(attempt.file.Get());
      attempt.file = Descriptor();
      return attempt;
    }
    // Locked: the lock is the turn only while the name is still this file. The run before may
    // have removed it between this open and this lock.
    struct stat named;
    if (fstatat(place.directory.Get(), place.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(named, opened)) {
      attempt.result = Attempt::Result::Taken;
      return attempt;
    }
  }
}

void AddReason(std::string& reasons, const std::string& reason) {
  if (!reasons.empty()) reasons += "; ";
  reasons += reason;
}

std::string Shown(const std::string& directory_path) {
  return directory_path.empty() ? "." : directory_path;
}

// The lock file's place in the display directory: where the run may add files there (as its own
// user), so that only its user, or root, could have made the name.
std::optional<LockPlace> PlaceInDirectory(int display_directory,
                                          const struct stat& directory_status,
                                          const std::string& directory_path) {
  if (faccessat(display_directory, ".", W_OK | X_OK, AT_EACCESS) != 0) return std::nullopt;
  LockPlace place{Descriptor(dup(display_directory)), kLockName,
                  Shown(directory_path) + "/" + kLockName};
  if (const std::optional<Owner> owner = NewFileOwner(directory_status, geteuid())) {
    place.owner = *owner;
  }
  return place;
}

// The lock file's place elsewhere, named by the display directory's identity, in a directory of
// the run's user's alone (made when `make` says so), under a directory only root may add to where
// there is one for the user. Its directory is not open when the check finds it not made yet.
std::optional<LockPlace> PlaceElsewhere(const struct stat& display_directory, bool make,
                                        std::string& reasons) {
  const uid_t self = geteuid();
  const std::string own = "yulira-" + std::to_string(self);
  const std::string name = std::to_string(display_directory.st_dev) + "-" +
                           std::to_string(display_directory.st_ino) + ".lock";
  const char* const root_bases[] = {"/run", "/tmp"};
  const char* const user_bases[] = {"/run/lock", "/tmp"};
  for (const char* base : self == 0 ? root_bases : user_bases) {
    const std::string path = std::string(base) + "/" + own;
    const Descriptor base_directory(open(base, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!base_directory.IsOpen()) continue;
    if (make) mkdirat(base_directory.Get(), own.c_str(), 0700);
    Descriptor directory(
        openat(base_directory.Get(), own.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status;
    if (!directory.IsOpen() && errno == ENOENT && !make) {
      return LockPlace{Descriptor(), name, path + "/" + name};
    }
    if (!directory.IsOpen() || fstat(directory.Get(), &status) != 0) {
      AddReason(reasons, path + ": " + HostErrorText(errno));
    } else if (status.st_uid != self) {
      AddReason(reasons, path + " is owned by uid " + std::to_string(status.st_uid));
    } else if ((status.st_mode & 077) != 0) {
      AddReason(reasons, path + " may be entered by other users");
    } else {
      // Made under a umask that left the user out of it: the user's own to mend.
      if ((status.st_mode & 0700) != 0700) fchmod(directory.Get(), 0700);
      return LockPlace{std::move(directory), name, path + "/" + name};
    }
  }
  return std::nullopt;
}

// Tries the place, and waits while another run holds it; raises 70 past the deadline.
Attempt TakeAt(const LockPlace& place, Clock::time_point deadline, Concern concern,
               const std::string& directory_path, const std::string& found_path, NotedName& noted) {
  for (;;) {
    {
      // A stop between the lock file's making and its noting would leave it behind.
      const TerminationHold hold;
      Attempt attempt = TryLock(place);
      if (attempt.result == Attempt::Result::Taken) {
        noted = NotedName(place.directory.Get(), place.name);
      }
      if (attempt.result != Attempt::Result::Held) return attempt;
      if (Clock::now() >= deadline) {
        const std::string process =
            attempt.locking_process > 0
                ? " (process " + std::to_string(attempt.locking_process) + ")"
                : "";
        Raise(error::kFileInUse, concern, found_path,
              "another run" + process + " has held " + Shown(directory_path) + " for " +
                  std::to_string(kLongestWait.count()) + " s");
      }
    }
    std::this_thread::sleep_for(kPause);
  }
}

// What a check finds at a place: a lock a run could take now (no locking process, no reason),
// another run's (its process), or why it is not the run's own.
struct LookedAt {
  pid_t locking_process = 0;
  std::string why_unusable;
};

LookedAt LookAt(const LockPlace& place) {
  LookedAt found;
  if (!place.directory.IsOpen()) return found;  // not made yet
  const Descriptor file(openat(place.directory.Get(), place.name.c_str(),
                               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat opened;
  if (!file.IsOpen() && errno == ENOENT) return found;
  if (!file.IsOpen() || fstat(file.Get(), &opened) != 0) {
    found.why_unusable = place.path + ": " + HostErrorText(errno);
  } else if (const std::string why = WhyNotTheRunsOwn(opened, place); !why.empty()) {
    found.why_unusable = place.path + " " + why;
  } else {
    found.locking_process = LockingProcess(file.Get());
  }
  return found;
}

}  // namespace

RunLock TakeRunLock(int display_directory, const struct stat& directory_status,
                    const std::string& directory_path, Concern concern,
                    const std::string& found_path) {
  const Clock::time_point deadline = Clock::now() + kLongestWait;
  RunLock lock;
  std::string reasons;  // the check says them; the run goes on without
  for (int tried = 0; tried < 2; ++tried) {
    std::optional<LockPlace> place =
        tried == 0 ? PlaceInDirectory(display_directory, directory_status, directory_path)
                   : PlaceElsewhere(directory_status, true, reasons);
    if (!place || !place->directory.IsOpen()) continue;
    NotedName noted;
    Attempt attempt = TakeAt(*place, deadline, concern, directory_path, found_path, noted);
    if (attempt.result == Attempt::Result::Taken) {
      lock.directory = std::move(place->directory);
      lock.name = std::move(noted);
      lock.file = std::move(attempt.file);
      return lock;
    }
  }
  return lock;  // none: the run goes on without turns
}

void ReleaseRunLock(RunLock& lock) noexcept {
  if (!lock.file.IsOpen()) return;
  // Removed while it is held: a run that opened it meanwhile finds it gone once it has it.
  lock.name.Remove();
  lock.file = Descriptor();
}

std::string RunLockObstacle(int display_directory, const struct stat& directory_status,
                            const std::string& directory_path) {
  std::string reasons;
  for (int tried = 0; tried < 2; ++tried) {
    const std::optional<LockPlace> place =
        tried == 0 ? PlaceInDirectory(display_directory, directory_status, directory_path)
                   : PlaceElsewhere(directory_status, false, reasons);
    if (!place) continue;
    const LookedAt found = LookAt(*place);
    if (!found.why_unusable.empty()) {
      AddReason(reasons, found.why_unusable);
      continue;
    }
    if (found.locking_process == 0) return {};
    return "another run holds " + Shown(directory_path) + " now (process " +
           std::to_string(found.locking_process) + ", by " + place->path + "): a run waits up to " +
           std::to_string(kLongestWait.count()) + " s for it, then ends with error 70";
  }
  return "a run can take no lock of its own on " + Shown(directory_path) + " (" + reasons +
         "): runs there do not take turns, though each still replaces whole files";
}

}  // namespace yulira::platform::posix
