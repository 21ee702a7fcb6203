#include "replace/posix/run_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/error_map.h"
#include "platform/posix/termination.h"
#include "platform/posix/trust_rules.h"
#include "platform/process.h"
#include "replace/posix/new_file_owner.h"

namespace yulira::replace::posix {

using namespace platform;
using namespace platform::posix;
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
  // The display directory's status, where the place is in it: whether the run may remove a
  // lock file there that it may not open.
  std::optional<struct stat> directory_status = std::nullopt;
};

std::string WhyNotTheRunsOwn(const struct stat& file, const LockPlace& place) {
  if (!S_ISREG(file.st_mode)) return "is not a regular file";
  // Root's own file too, where root gives its lock files away: one a root run left before.
  const bool owners = file.st_uid == place.owner.user || file.st_uid == geteuid();
  if (!owners) return "is owned by " + UserText(file.st_uid);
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

// The process that holds a POSIX lock on the file, by the kernel's list of locks (/proc/locks),
// for a file the run may not open to ask; 0 when none does, -1 when one does that the list does
// not name, nothing when the list cannot be read.
std::optional<pid_t> LockingProcessByList(const struct stat& file) {
  std::ifstream list("/proc/locks");
  if (!list) return std::nullopt;
  for (std::string line; std::getline(list, line);) {
    // "1: POSIX  ADVISORY  WRITE 4126 00:2d:1234 0 EOF"; a waiter's line has "->" after "1:".
    std::istringstream words(line);
    std::string number, kind, mode, access, pid, where;
    if (!(words >> number >> kind >> mode >> access >> pid >> where) || kind != "POSIX") continue;
    unsigned major_number = 0, minor_number = 0;
    unsigned long long inode = 0;
    const char* at = where.data();
    const char* const end = where.data() + where.size();
    const auto hex_major = std::from_chars(at, end, major_number, 16);
    if (hex_major.ec != std::errc() || hex_major.ptr == end || *hex_major.ptr != ':') continue;
    const auto hex_minor = std::from_chars(hex_major.ptr + 1, end, minor_number, 16);
    if (hex_minor.ec != std::errc() || hex_minor.ptr == end || *hex_minor.ptr != ':') continue;
    const auto decimal = std::from_chars(hex_minor.ptr + 1, end, inode);
    if (decimal.ec != std::errc() || decimal.ptr != end) continue;
    if (major_number == major(file.st_dev) && minor_number == minor(file.st_dev) &&
        inode == file.st_ino) {
      pid_t process = 0;
      std::from_chars(pid.data(), pid.data() + pid.size(), process);
      return process > 0 ? process : -1;
    }
  }
  return pid_t{0};
}

// One try at the lock, without waiting.
struct Attempt {
  // Unmendable: a lock file that only a run of this user or of root could have left, that this
  // run may not open and cannot remove; the run ends rather than take its turn elsewhere, where
  // the runs that meet that file would not look for it.
  enum class Result { Taken, Held, Unusable, Unmendable };
  Result result = Result::Unusable;
  Descriptor file;  // the lock, when taken
  pid_t locking_process = 0;
  std::string why;  // when Unusable or Unmendable
};

constexpr int kOpenFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// A new lock file at the place's name, or not open (errno EEXIST when another run made the name
// first). Where the run gives it to another user (root in the board's directory), it is made
// unnamed, given away and locked, and only then named: the name never names a file of root's,
// which the board's runs could not open. A file system without unnamed files gets it named at
// once and given away after.
Descriptor MakeLockFile(const LockPlace& place) {
  const int directory = place.directory.Get();
  if (place.owner.user == geteuid()) {
    return Descriptor(openat(directory, place.name.c_str(), kOpenFlags | O_CREAT | O_EXCL, 0600));
  }
  Descriptor unnamed(openat(directory, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  if (unnamed.IsOpen()) {
    struct flock lock = WholeFile(F_WRLCK);
    if (fchown(unnamed.Get(), place.owner.user, place.owner.group) != 0 ||
        fchmod(unnamed.Get(), 0600) != 0 || fcntl(unnamed.Get(), F_SETLK, &lock) != 0) {
      return Descriptor();
    }
    const std::string own = "/proc/self/fd/" + std::to_string(unnamed.Get());
    if (linkat(AT_FDCWD, own.c_str(), directory, place.name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
        (errno == ENOENT &&
         linkat(unnamed.Get(), "", directory, place.name.c_str(), AT_EMPTY_PATH) == 0)) {
      return unnamed;
    }
    const int failure = errno;
    unnamed = Descriptor();
    errno = failure;
    return Descriptor();
  }
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return Descriptor();
  Descriptor named(openat(directory, place.name.c_str(), kOpenFlags | O_CREAT | O_EXCL, 0600));
  if (named.IsOpen() && fchown(named.Get(), place.owner.user, place.owner.group) != 0) errno = 0;
  return named;
}

// What the run makes of a lock file at the place that it may not open (`failure`, the errno):
// one that only a run of this user or root could have made (a root run's from before root gave
// its lock files away) is waited for while a run holds it, and otherwise removed (`mended`, and
// the run tries again) where the run may remove it, else Unmendable. Anyone else's is Unusable.
// The check (`remove` false) removes nothing and says whether the run could.
Attempt Unopenable(const LockPlace& place, int failure, bool remove, bool& mended) {
  Attempt attempt;
  mended = false;
  struct stat named;
  if (fstatat(place.directory.Get(), place.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
    mended = errno == ENOENT;  // gone meanwhile: tried again
    attempt.why = place.path + ": " + HostErrorText(errno);
    return attempt;
  }
  const bool a_runs = S_ISREG(named.st_mode) && (named.st_uid == 0 || named.st_uid == geteuid() ||
                                                 named.st_uid == place.owner.user);
  if (!a_runs) {
    attempt.why = place.path + ": " + HostErrorText(failure);
    return attempt;
  }
  const std::string what = place.path + " is owned by " + UserText(named.st_uid) +
                           " and may not be opened by " + UserText(geteuid());
  attempt.result = Attempt::Result::Unmendable;
  const std::optional<pid_t> locking = LockingProcessByList(named);
  if (!locking) {
    attempt.why =
        what + ", and whether a run holds it cannot be told (/proc/locks: " + HostErrorText(errno) +
        ")";
    return attempt;
  }
  if (*locking != 0) {
    attempt.result = Attempt::Result::Held;
    attempt.locking_process = *locking > 0 ? *locking : 0;
    return attempt;
  }
  if (!remove) {
    mended = place.directory_status &&
             !StickyDirectoryRefusesReplacing(*place.directory_status, named, geteuid());
    errno = EPERM;
  } else {
    // Gone meanwhile (its run ended) is as good: tried again.
    mended = unlinkat(place.directory.Get(), place.name.c_str(), 0) == 0 || errno == ENOENT;
  }
  if (mended) {
    attempt.why = what + ", and no run holds it: a run removes it and takes its turn there";
    return attempt;
  }
  attempt.why = what + "; no run holds it, and this run may not remove it (" +
                HostErrorText(errno) + "): a run as root gives it to the directory's owner";
  return attempt;
}

Attempt TryLock(const LockPlace& place) {
  for (;;) {
    Attempt attempt;
    attempt.file = Descriptor(openat(place.directory.Get(), place.name.c_str(), kOpenFlags));
    if (!attempt.file.IsOpen() && errno == ENOENT) {
      attempt.file = MakeLockFile(place);
      if (!attempt.file.IsOpen() && errno == EEXIST) continue;  // another run's: opened next
    }
    if (!attempt.file.IsOpen() && (errno == EACCES || errno == EPERM)) {
      bool mended = false;
      Attempt unopenable = Unopenable(place, errno, true, mended);
      if (!mended) return unopenable;
      continue;
    }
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
    // A lock file root left before goes to the directory's owner, as a new one does. Should it
    // fail (a file system without owners), the run still has its turn.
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
  place.directory_status = directory_status;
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
      AddReason(reasons, path + " is owned by " + UserText(status.st_uid));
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
      if (attempt.result == Attempt::Result::Unmendable) {
        Raise(error::kFileInUse, concern, found_path, attempt.why);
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
  pid_t locking_process = 0;  // -1: held by a process the kernel does not name
  std::string why_unusable;
  std::string lock_file;  // what a run would say or do of a lock file there it may not open
  std::string refusal;    // why a run would end with 70 for such a file, when it would
};

LookedAt LookAt(const LockPlace& place) {
  LookedAt found;
  if (!place.directory.IsOpen()) return found;  // not made yet
  const Descriptor file(openat(place.directory.Get(), place.name.c_str(),
                               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat opened;
  if (!file.IsOpen() && errno == ENOENT) return found;
  // Opened as the run opens it: for reading and writing.
  if (faccessat(place.directory.Get(), place.name.c_str(), R_OK | W_OK,
                AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0 &&
      (errno == EACCES || errno == EPERM)) {
    bool mended = false;
    const Attempt attempt = Unopenable(place, errno, false, mended);
    if (attempt.result == Attempt::Result::Held) {
      found.locking_process = attempt.locking_process > 0 ? attempt.locking_process : -1;
    } else if (attempt.result == Attempt::Result::Unmendable) {
      if (mended) {
        found.lock_file = attempt.why;
      } else {
        found.refusal = attempt.why;
      }
    } else {
      found.why_unusable = attempt.why;
    }
    return found;
  }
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

TurnObstacle RunLockObstacle(int display_directory, const struct stat& directory_status,
                             const std::string& directory_path) {
  std::string reasons;
  for (int tried = 0; tried < 2; ++tried) {
    const std::optional<LockPlace> place =
        tried == 0 ? PlaceInDirectory(display_directory, directory_status, directory_path)
                   : PlaceElsewhere(directory_status, false, reasons);
    if (!place) continue;
    const LookedAt found = LookAt(*place);
    if (!found.refusal.empty()) return {{}, found.refusal};
    if (!found.lock_file.empty()) return {found.lock_file, {}};
    if (!found.why_unusable.empty()) {
      AddReason(reasons, found.why_unusable);
      continue;
    }
    if (found.locking_process == 0) return {};
    const std::string process =
        found.locking_process > 0 ? "process " + std::to_string(found.locking_process) + ", " : "";
    return {"another run holds " + Shown(directory_path) + " now (" + process + "by " +
                place->path + "): a run waits up to " + std::to_string(kLongestWait.count()) +
                " s for it, then ends with error 70",
            {}};
  }
  return {"a run can take no lock of its own on " + Shown(directory_path) + " (" + reasons +
              "): runs there do not take turns, though each still replaces whole files",
          {}};
}

}  // namespace yulira::replace::posix
