#include "replace/posix/turn.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/error_map.h"
#include "platform/posix/acting_as.h"
#include "platform/posix/trust_rules.h"
#include "platform/process.h"
#include "replace/posix/new_file_owner.h"
#include "replace/posix/turn_rules.h"

namespace yulira::replace::posix {
namespace {

using platform::HostErrorText;
using platform::TerminationHold;
using platform::posix::Descriptor;
using platform::posix::NotedName;
using platform::posix::UserText;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kLongestWait{10};
constexpr std::chrono::milliseconds kPause{25};

// Where a lock file is, or would be.
struct LockPlace {
  Descriptor directory;
  struct stat directory_status {};
  std::string name;
  std::string shown;  // its path, as the run and the check say it
  bool in_display_directory = false;
  uid_t user = 0;                             // a place of a user's own: whose
  std::optional<Owner> maker = std::nullopt;  // a root run makes the file as this user and group
  mode_t mode = 0600;
};

[[noreturn]] void Refuse(const TurnRequest& request, const std::string& why) {
  Raise(error::kFileInUse, request.concern, request.found_path, why);
}

// A lock file that cannot be made fails the run as a new file there would (67 for a full
// directory or no descriptor left, 76 for a removed directory, 75 otherwise).
[[noreturn]] void RaiseMakingError(const TurnRequest& request, const LockPlace& place) {
  platform::RaiseHostError(platform::FileAction::AddEntry, request.concern, request.found_path,
                           "making " + place.shown);
}

std::string Shown(const std::string& directory_path) {
  return directory_path.empty() ? "." : directory_path;
}

void AddReason(std::string& reasons, const std::string& reason) {
  if (!reasons.empty()) reasons += "; ";
  reasons += reason;
}

// The process that holds the lock file (a process lock, so the kernel names it); 0 when none.
pid_t LockingProcess(int file) {
  struct flock lock = platform::posix::WholeFileLock(F_WRLCK);
  if (fcntl(file, F_GETLK, &lock) != 0 || lock.l_type == F_UNLCK) return 0;
  return lock.l_pid;
}

std::string WhyFileIsNotALock(const LockPlace& place, const struct stat& file) {
  return place.in_display_directory ? WhyNotALockFile(file, place.directory_status)
                                    : WhyNotALockFileOfOwn(file, place.user);
}

bool SameFile(const struct stat& first, const struct stat& second) {
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The account of a user: its home and its group; nothing where the system has none.
struct Account {
  std::string name;
  std::string home;
  gid_t group = 0;
};
std::optional<Account> AccountOf(uid_t user) {
  std::vector<char> buffer(16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  if (getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
    return std::nullopt;
  }
  return Account{found->pw_name, found->pw_dir != nullptr ? found->pw_dir : "", found->pw_gid};
}

bool InGroup(const Account& account, gid_t group) {
  if (account.group == group) return true;
  std::vector<gid_t> groups(64);
  int count = static_cast<int>(groups.size());
  if (getgrouplist(account.name.c_str(), account.group, groups.data(), &count) < 0) {
    groups.resize(static_cast<size_t>(count));
    if (getgrouplist(account.name.c_str(), account.group, groups.data(), &count) < 0) return false;
  }
  return std::find(groups.begin(), groups.begin() + count, group) != groups.begin() + count;
}

// A directory of the user's own for the lock file, at `path`, or why it is not one.
std::optional<LockPlace> OwnPlaceAt(const std::string& path, uid_t user,
                                    const struct stat& display_directory, std::string& reasons) {
  LockPlace place;
  struct stat named;
  std::string why;
  if (stat(path.c_str(), &named) != 0) {
    why = ": " + HostErrorText(errno);
  } else if (why = WhyNotAPlaceOfOwn(named, user); why.empty()) {
    place.directory = Descriptor(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!place.directory.IsOpen() || fstat(place.directory.Get(), &place.directory_status) != 0) {
      why = ": " + HostErrorText(errno);
    } else if (!SameFile(named, place.directory_status)) {
      why = "changed while the run looked at it";
    }
  }
  if (!why.empty()) {
    AddReason(reasons, path + (why.starts_with(":") ? "" : " ") + why);
    return std::nullopt;
  }
  place.name = LockNameInOwnPlace(display_directory);
  place.shown = (path.ends_with('/') ? path : path + "/") + place.name;
  place.user = user;
  return place;
}

// The place of the user's own for a turn: its home, else (for the run's own user) the runtime
// directory systemd made for the unit, which only root could have made that user's.
std::optional<LockPlace> OwnPlaceOf(uid_t user, bool runtime_directory,
                                    const struct stat& display_directory, std::string& reasons) {
  const std::optional<Account> account = AccountOf(user);
  if (!account) {
    AddReason(reasons, UserText(user) + " has no account, so no home");
  } else if (account->home.empty() || account->home[0] != '/') {
    AddReason(reasons, UserText(user) + " has no home");
  } else if (std::optional<LockPlace> home =
                 OwnPlaceAt(account->home, user, display_directory, reasons)) {
    if (geteuid() != user) home->maker = Owner{user, account->group};
    return home;
  }
  if (!runtime_directory) return std::nullopt;
  const char* runtime = std::getenv("RUNTIME_DIRECTORY");
  if (runtime == nullptr || runtime[0] != '/') {
    AddReason(reasons, "no runtime directory (RUNTIME_DIRECTORY)");
    return std::nullopt;
  }
  // systemd names one directory for each RuntimeDirectory= entry, separated by colons.
  const std::string_view listed(runtime);
  return OwnPlaceAt(std::string(listed.substr(0, listed.find(':'))), user, display_directory,
                    reasons);
}

// The places of the turn, in the order taken.
std::vector<LockPlace> PlacesOf(const TurnRequest& request, std::string& note) {
  const uid_t self = geteuid();
  const struct stat& directory = request.directory_status;
  const bool controlled = platform::posix::ControlledByAnotherUser(&directory, 0);
  // A root run acts in another user's directory as its owner: it adds files where the owner may.
  const bool adds = faccessat(request.directory, ".", W_OK | X_OK, AT_EACCESS) == 0 &&
                    (self != 0 || !controlled || MayAddFiles(directory, directory.st_uid, false));
  std::vector<LockPlace> places;
  std::string reasons;
  if (adds) {
    LockPlace place;
    place.directory = Descriptor(dup(request.directory));
    place.directory_status = directory;
    place.name = kLockName;
    place.shown = Shown(request.directory_path) + "/" + kLockName;
    place.in_display_directory = true;
    place.user = self;
    if (self == 0 && controlled) place.maker = Owner{directory.st_uid, directory.st_gid};
    place.mode = LockFileMode(directory);
    places.push_back(std::move(place));
  } else if (std::optional<LockPlace> own = OwnPlaceOf(self, true, directory, reasons)) {
    places.push_back(std::move(*own));
  } else {
    Refuse(request, "a run that may not add files to " + Shown(request.directory_path) +
                        " takes its turn in a place of its user's own, and " + UserText(self) +
                        " has none: " + reasons);
  }
  if (self != 0) return places;
  // Root replaces files there that their users may only write in place: it meets those users'
  // runs at their turns too, each in its uid's order.
  std::vector<uid_t> owners = request.file_owners;
  std::sort(owners.begin(), owners.end());
  owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
  for (const uid_t owner : owners) {
    if (owner == 0) continue;
    // The user database is asked only where the answer turns on the group.
    bool member = false;
    if (owner != directory.st_uid && (directory.st_mode & S_IWGRP)) {
      const std::optional<Account> account = AccountOf(owner);
      member = account && InGroup(*account, directory.st_gid);
    }
    if (MayAddFiles(directory, owner, member)) continue;
    std::string why;
    if (std::optional<LockPlace> own = OwnPlaceOf(owner, false, directory, why)) {
      places.push_back(std::move(*own));
    } else {
      AddReason(note, "a run as root and runs of " + UserText(owner) + " that write in place in " +
                          Shown(request.directory_path) + " cannot take turns: " + why +
                          " (those runs take theirs in the unit's runtime directory)");
    }
  }
  return places;
}

// A new lock file at the place, named with its whole mode at once (the umask set aside), and
// where the mode lets the group in, given the directory's group; then locked. Not open when it
// could not be made, or when another run made the name first or took the new file's lock first
// (errno EEXIST: the caller opens it as any other run's).
Descriptor MakeLockFile(const LockPlace& place) {
  const int directory = place.directory.Get();
  Descriptor made;
  {
    std::optional<platform::posix::ActingAs> acting;
    if (place.maker) acting.emplace(place.maker->user, place.maker->group);
    const mode_t mask = umask(0);
    made = Descriptor(openat(directory, place.name.c_str(),
                             O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, place.mode));
    umask(mask);
  }
  if (!made.IsOpen()) return made;
  // Made in a directory without the set-group-ID bit, the file has its maker's group; where the
  // directory's cannot be given, that group may not open it (others still may where the mode
  // lets them).
  struct stat status;
  if ((place.mode & 0060) && fstat(made.Get(), &status) == 0 &&
      status.st_gid != place.directory_status.st_gid &&
      fchown(made.Get(), static_cast<uid_t>(-1), place.directory_status.st_gid) != 0) {
    fchmod(made.Get(), place.mode & ~0060);
  }
  struct flock lock = platform::posix::WholeFileLock(F_WRLCK);
  if (fcntl(made.Get(), F_SETLK, &lock) == 0) return made;
  if (errno == EAGAIN || errno == EACCES) {
    errno = EEXIST;
  } else {
    // A file system without locks: the file made for nothing goes again.
    const int failure = errno;
    unlinkat(directory, place.name.c_str(), 0);
    errno = failure;
  }
  return Descriptor();
}

// The turn at one place: taken, free or held by another run.
struct Found {
  enum class State { Taken, Free, Held } state = State::Free;
  HeldLock lock;
  pid_t holder = 0;
};

// Whether the name is still the file locked: the run before may have removed it between this
// run's open (or making) and its lock.
bool IsStillNamed(int directory, const std::string& name, int file) {
  struct stat named;
  struct stat locked;
  return fstatat(directory, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         fstat(file, &locked) == 0 && SameFile(named, locked);
}

// The lock file held, noted for removal by its own directory descriptor; made while termination
// signals are held.
Found Taken(int directory, Descriptor file, const std::string& name) {
  Found found;
  found.state = Found::State::Taken;
  found.lock.directory = Descriptor(dup(directory));
  found.lock.file = std::move(file);
  found.lock.name = NotedName(found.lock.directory.Get(), name);
  return found;
}

Found LockAt(LockPlace& place, TurnActs acts, Clock::time_point deadline,
             const TurnRequest& request) {
  const int directory = place.directory.Get();
  const char* const name = place.name.c_str();
  for (;;) {
    struct stat named;
    if (fstatat(directory, name, &named, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) Refuse(request, place.shown + ": " + HostErrorText(errno));
      if (acts == TurnActs::Look) {
        // A removed directory (the current one, still held) keeps its modes but takes no file.
        if (place.directory_status.st_nlink == 0) {
          errno = ENOENT;
          RaiseMakingError(request, place);
        }
        return Found();
      }
      // A stop between its naming and its noting would leave it.
      const TerminationHold hold;
      Descriptor made = MakeLockFile(place);
      if (made.IsOpen() && IsStillNamed(directory, place.name, made.Get())) {
        return Taken(directory, std::move(made), place.name);
      }
      if (made.IsOpen() || errno == EEXIST) continue;  // another run's, opened next
      if (errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP) {
        Refuse(request, "locking " + place.shown + ": " + HostErrorText(errno));
      }
      RaiseMakingError(request, place);
    }
    if (const std::string why = WhyFileIsNotALock(place, named); !why.empty()) {
      Refuse(request, place.shown + " " + why);
    }
    // Opened as the run opens it, for reading and writing; a check only asks whether it may.
    const bool may_open =
        acts == TurnActs::Take ||
        faccessat(directory, name, R_OK | W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0;
    Descriptor file;
    if (may_open) {
      file = Descriptor(openat(
          directory, name,
          (acts == TurnActs::Take ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    }
    if (!file.IsOpen()) {
      if (errno == ENOENT) continue;  // removed meanwhile by the run that held it
      if (errno != EACCES && errno != EPERM) {
        Refuse(request, place.shown + ": " + HostErrorText(errno));
      }
      Refuse(request, place.shown + " is owned by " + UserText(named.st_uid) + " with mode " +
                          ModeText(named.st_mode & 07777) + " and may not be opened by " +
                          UserText(geteuid()) +
                          "; a run never removes a lock file it may not open: remove it once no "
                          "run is at work there");
    }
    struct stat opened;
    if (fstat(file.Get(), &opened) != 0) Refuse(request, place.shown + ": " + HostErrorText(errno));
    if (!SameFile(opened, named)) continue;
    if (acts == TurnActs::Look) {
      const pid_t holder = LockingProcess(file.Get());
      Found found;
      found.state = holder != 0 ? Found::State::Held : Found::State::Free;
      found.holder = holder;
      return found;
    }
    {
      const TerminationHold hold;
      struct flock lock = platform::posix::WholeFileLock(F_WRLCK);
      if (fcntl(file.Get(), F_SETLK, &lock) == 0) {
        if (IsStillNamed(directory, place.name, file.Get())) {
          return Taken(directory, std::move(file), place.name);
        }
        continue;
      }
      if (errno != EAGAIN && errno != EACCES) {
        Refuse(request, "locking " + place.shown + ": " + HostErrorText(errno));
      }
    }
    if (Clock::now() >= deadline) {
      const pid_t holder = LockingProcess(file.Get());
      const std::string process = holder > 0 ? " (process " + std::to_string(holder) + ")" : "";
      Refuse(request, "another run" + process + " has held " + Shown(request.directory_path) +
                          " for " + std::to_string(kLongestWait.count()) + " s, by " + place.shown);
    }
    file = Descriptor();
    std::this_thread::sleep_for(kPause);
  }
}

}  // namespace

TurnRequest TurnRequestFor(Concern concern, const platform::posix::WalkedPath& first,
                           std::vector<uid_t> file_owners) {
  return {first.directory.Get(), first.directory_status, first.directory_path, concern,
          first.found_path,      std::move(file_owners)};
}

Turn TakeTurn(const TurnRequest& request, TurnActs acts) {
  const Clock::time_point deadline = Clock::now() + kLongestWait;
  Turn turn;
  std::vector<LockPlace> places = PlacesOf(request, turn.note);
  for (LockPlace& place : places) {
    Found found = LockAt(place, acts, deadline, request);
    if (found.state == Found::State::Held) {
      const std::string process =
          found.holder > 0 ? "process " + std::to_string(found.holder) + ", " : "";
      AddReason(turn.note, "another run holds " + Shown(request.directory_path) + " now (" +
                               process + "by " + place.shown + "): a run waits up to " +
                               std::to_string(kLongestWait.count()) +
                               " s for it, then ends with error 70");
    }
    if (found.state != Found::State::Taken) continue;
    turn.holds_directory = turn.holds_directory || place.in_display_directory;
    turn.locks.push_back(std::move(found.lock));
  }
  return turn;
}

void ReleaseTurn(Turn& turn) noexcept {
  for (HeldLock& lock : turn.locks) {
    struct stat named;
    struct stat held;
    const bool still_this_file =
        fstatat(lock.directory.Get(), lock.name.Name().c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        fstat(lock.file.Get(), &held) == 0 && SameFile(named, held);
    if (!still_this_file) lock.name.Kept();
    lock.name.Remove();
    lock.file = Descriptor();
  }
  turn.locks.clear();
}

}  // namespace yulira::replace::posix
