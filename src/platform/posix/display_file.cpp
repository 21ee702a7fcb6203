#include "platform/display_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "base/run_error.h"
#include "platform/error_map.h"
#include "platform/lock_order.h"
#include "platform/native_file.h"
#include "platform/posix/descriptor.h"
#include "platform/posix/new_file_owner.h"
#include "platform/posix/path_walk.h"
#include "platform/posix/run_lock.h"
#include "platform/posix/termination.h"
#include "platform/posix/trust_rules.h"
#include "platform/posix/wide_types.h"
#include "platform/process.h"
#include "platform/successor_name.h"

namespace yulira::platform {

using posix::Descriptor;
using posix::WalkedPath;

// Where a successor's names come from: where the directory cannot be listed, first the names
// every run of the user derives for the display file (so that the next run finds them), then,
// as everywhere else, random digits.
struct SuccessorNamer {
  SuccessorDigits derived;
  int derived_left = 0;
};

// A display file on this host. Its state, in `state`:
//
//   Open       the successor (or, in place, the file itself) is open and takes bytes
//   Closed     the successor is on the disk and closed, waiting for its rename
//   Exchanged  the successor is at the path; the old file is under the successor's name
//   Linked     the successor is at the path; the old file is kept under `backup` too
//   Created    the successor is at the path, where no file was
//   Replaced   the successor was renamed over the old file, which is gone: no way back
//   Done       nothing is left to do or to remove
//
// Deleted while Open or Closed, the successor is removed: the old file stays as it was.
struct DisplayTarget {
  enum class State { Open, Closed, Exchanged, Linked, Created, Replaced, Done };
  State state = State::Open;
  Descriptor directory;
  std::string name;
  std::string path;  // as found, for its errors
  Concern concern = Concern::ColourFile;
  Descriptor file;
  std::string successor;  // empty when written in place
  std::string backup;
  int successor_slot = -1;
  bool old_file_exists = false;
  SuccessorNamer namer;  // the successor's and the backup's names
};

struct DirectoryLocks {
  std::vector<posix::RunLock> held;
};

namespace {

FileIdentity IdentityOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// How long a run waits for a program whose lease on a display file the kernel is breaking (at
// most its lease-break-time, 45 s by default), and how often it looks again.
constexpr std::chrono::seconds kLongestLeaseWait{60};
constexpr std::chrono::milliseconds kLeasePause{25};

std::string RandomHexDigits(Concern concern, const std::string& path) {
  unsigned char random[kSuccessorSuffixDigits / 2];
  if (getrandom(random, sizeof random, 0) != sizeof random) {
    RaiseHostError(FileAction::AddEntry, concern, path, "drawing a new file's name");
  }
  std::string digits;
  for (const unsigned char byte : random) {
    digits += "0123456789abcdef"[byte >> 4];
    digits += "0123456789abcdef"[byte & 15];
  }
  return digits;
}

// --- Finding the files -------------------------------------------------------------------------

WalkedPath Locate(const DisplayFileRequest& request, const FileIdentity& never_replaced) {
  WalkedPath walked = posix::WalkPath(request.path, request.concern);
  if (walked.exists && S_ISDIR(walked.status.st_mode)) {
    Raise(error::kPathFileAccess, request.concern, walked.found_path,
          "names a directory, not a file");
  }
  // The configuration is never written, whatever name reaches it, even where the run may not.
  if (walked.exists && IdentityOf(walked.status) == never_replaced) {
    Raise(error::kFileAlreadyOpen, request.concern, walked.found_path,
          "is the configuration file itself");
  }
  return walked;
}

// The directory that holds a display file, as the sysop would find it.
std::string HolderOf(const WalkedPath& walked) {
  return walked.directory_path.empty() ? "." : walked.directory_path;
}

// One file, by two paths: the same existing file, or names in the same directory that differ
// at most in case.
bool SameFile(const WalkedPath& first, const WalkedPath& second) {
  if (first.exists && second.exists && IdentityOf(first.status) == IdentityOf(second.status)) {
    return true;
  }
  return IdentityOf(first.directory_status) == IdentityOf(second.directory_status) &&
         base::SameIgnoringCase(first.name, second.name);
}

// --- Clearing what stopped runs left -----------------------------------------------------------

// A run holds each new file by a write lock on it (an open file description's, so that it goes
// with the last descriptor), which only a process that may write the file can take: a reader's
// lock (flock, or a read lock) cannot pass a killed run's file off as a running run's.
void HoldAsARun(int file) {
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  fcntl(file, F_OFD_SETLK, &lock);
}

bool HeldByARun(int file) {
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  // When it cannot be told (a file system without locks), the file is taken for a running run's.
  return fcntl(file, F_OFD_GETLK, &lock) != 0 || lock.l_type == F_WRLCK;
}

// Removes the entry if it is a successor a stopped run left: a regular file of this run's user
// or of the user it gives its successor, that no running run holds by a lock no other user
// could have taken.
void RemoveIfLeftBehind(int directory, const char* entry, const WalkedPath& display) {
  struct stat seen;
  if (fstatat(directory, entry, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode)) return;
  const uid_t self = geteuid();
  const uid_t given_to = posix::SuccessorOwner(display.exists ? &display.status : nullptr,
                                               display.directory_status, self);
  if (seen.st_uid != self && seen.st_uid != given_to) return;
  const Descriptor opened(openat(directory, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat held;
  if (!opened.IsOpen() || fstat(opened.Get(), &held) != 0 || IdentityOf(held) != IdentityOf(seen) ||
      (posix::WriteLockShowsARun(held) && HeldByARun(opened.Get()))) {
    return;
  }
  unlinkat(directory, entry, 0);
}

SuccessorNamer NamerFor(const std::string& name, bool listable) {
  if (listable) return {};
  return {DerivedSuccessorDigits(name, geteuid()), kDerivedSuccessorNames};
}

std::string NextSuccessorName(SuccessorNamer& namer, const std::string& name, Concern concern,
                              const std::string& path) {
  if (namer.derived_left > 0) {
    --namer.derived_left;
    return SuccessorName(name, NextSuccessorDigits(namer.derived));
  }
  return SuccessorName(name, RandomHexDigits(concern, path));
}

// Clears the directory of the group's files of what stopped runs left: by one listing where the
// run may list it, and by the names a run there derives where it may not.
void ClearLeftBehind(const std::vector<WalkedPath>& located, const DirectoryGroup& group,
                     Descriptor listed) {
  const int directory = located[group.files.front()].directory.Get();
  if (!listed.IsOpen()) {
    for (const size_t file : group.files) {
      SuccessorNamer namer = NamerFor(located[file].name, false);
      for (int derived = 0; derived < kDerivedSuccessorNames; ++derived) {
        RemoveIfLeftBehind(
            directory,
            SuccessorName(located[file].name, NextSuccessorDigits(namer.derived)).c_str(),
            located[file]);
      }
    }
    return;
  }
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(fdopendir(listed.Get()), closedir);
  if (!listing) return;
  listed.Release();
  while (const dirent* entry = readdir(listing.get())) {
    for (const size_t file : group.files) {
      if (IsSuccessorName(entry->d_name, located[file].name)) {
        RemoveIfLeftBehind(directory, entry->d_name, located[file]);
      }
    }
  }
}

// --- Taking turns with other runs --------------------------------------------------------------

// Takes each display directory's turn once, in the one order of every run, and clears each
// directory whose turn the run holds (only then is no other run of its user between a
// successor and its rename there). Returns, for each file, whether its directory can be listed.
std::vector<bool> TakeTurns(const std::vector<WalkedPath>& located,
                            std::span<const DisplayFileRequest> requests, DirectoryLocks& locks) {
  std::vector<std::optional<FileIdentity>> identities;
  for (const WalkedPath& walked : located)
    identities.push_back(IdentityOf(walked.directory_status));
  std::vector<bool> listable(located.size(), false);
  for (const DirectoryGroup& group : DirectoriesInLockOrder(identities)) {
    const WalkedPath& holder = located[group.files.front()];
    posix::RunLock lock =
        posix::TakeRunLock(holder.directory.Get(), holder.directory_status, holder.directory_path,
                           requests[group.files.front()].concern, holder.found_path);
    const bool locked = lock.file.IsOpen();
    locks.held.push_back(std::move(lock));
    Descriptor listed(openat(holder.directory.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (const size_t file : group.files) listable[file] = listed.IsOpen();
    if (locked) ClearLeftBehind(located, group, std::move(listed));
  }
  return listable;
}

// --- Opening -----------------------------------------------------------------------------------

// The file at the path now, opened for writing without truncating, so that everything after is
// learnt from the open file and nothing can be swapped in between; a file the run may not write
// is then not replaced either. The open does not wait for a FIFO's reader (68 instead); a file
// under another program's lease is opened once the kernel has broken the lease.
Descriptor OpenExisting(const WalkedPath& walked, Concern concern) {
  const int flags = O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;
  const auto deadline = std::chrono::steady_clock::now() + kLongestLeaseWait;
  for (;;) {
    const int descriptor = openat(walked.directory.Get(), walked.name.c_str(), flags);
    if (descriptor >= 0 || errno == ENOENT) return Descriptor(descriptor);
    if (errno == ENXIO && S_ISFIFO(walked.status.st_mode)) {
      Raise(ErrorNumberFor(ENXIO, FileAction::FindPath), concern, walked.found_path,
            "a FIFO with nobody reading it");
    }
    const bool leased = errno == EWOULDBLOCK && S_ISREG(walked.status.st_mode);
    if (leased && std::chrono::steady_clock::now() >= deadline) {
      Raise(ErrorNumberFor(EWOULDBLOCK, FileAction::FindPath), concern, walked.found_path,
            "another program has held a lease on it for " +
                std::to_string(kLongestLeaseWait.count()) + " s");
    }
    if (!leased) RaiseHostError(FileAction::FindPath, concern, walked.found_path);
    std::this_thread::sleep_for(kLeasePause);
  }
}

struct Successor {
  Descriptor file;
  std::string name;
  int error = 0;
  int removal_slot = -1;  // where a stop signal finds it
};

// A new file under an unused name beside the display file (a planted link or file of that name
// is never opened), readable by the owner alone until its mode is set, and locked, so that no
// other run takes it for one left behind. A stop signal is held from before the file exists
// until its name is noted for removal, so that a stop at any moment removes it.
Successor CreateSuccessor(const WalkedPath& walked, Concern concern, SuccessorNamer& namer) {
  const int directory = walked.directory.Get();
  for (int attempt = 0; attempt < kSuccessorAttempts; ++attempt) {
    Successor successor;
    successor.name = NextSuccessorName(namer, walked.name, concern, walked.found_path);
    const TerminationHold hold;
    successor.file = Descriptor(openat(directory, successor.name.c_str(),
                                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (successor.file.IsOpen()) {
      successor.removal_slot = posix::RemoveOnTermination(directory, successor.name);
      HoldAsARun(successor.file.Get());
      return successor;
    }
    if (errno != EEXIST) return {Descriptor(), {}, errno};
  }
  return {Descriptor(), {}, EEXIST};
}

// Whether a failure to create a file means that the run may not add files to the directory.
bool MayNotAddFiles(int host_error) { return host_error == EACCES || host_error == EPERM; }

// The extended attributes that decide who may read the file (its access list) and the user's
// own, carried over from the old file; any that cannot be carried are left behind.
void CopyAttributes(int from, int to) {
  // Each list and value is asked for its size first; most files have none at all.
  const ssize_t names_size = flistxattr(from, nullptr, 0);
  if (names_size <= 0) return;
  std::string names(static_cast<size_t>(names_size), '\0');
  const ssize_t length = flistxattr(from, names.data(), names.size());
  for (size_t at = 0; length > 0 && at < static_cast<size_t>(length);) {
    const std::string name(names.c_str() + at);
    at += name.size() + 1;
    if (name != "system.posix_acl_access" && !name.starts_with("user.")) continue;
    const ssize_t value_size = fgetxattr(from, name.c_str(), nullptr, 0);
    if (value_size < 0) continue;
    std::string value(static_cast<size_t>(value_size), '\0');
    const ssize_t size = fgetxattr(from, name.c_str(), value.data(), value.size());
    if (size >= 0) fsetxattr(to, name.c_str(), value.data(), static_cast<size_t>(size), 0);
  }
}

mode_t ModeOfANewFile() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The successor takes over from the old file: the same owner and group where the run may set
// them, the same access list, the same permission bits. Where there was no file, it gets the
// owner a new file there is given. The mode goes last, since a change of owner clears set-id
// bits.
void CarryOver(int old_file, const struct stat* old_status, const struct stat& directory,
               const DisplayTarget& target) {
  const int successor = target.file.Get();
  if (old_status != nullptr) {
    if (fchown(successor, old_status->st_uid, old_status->st_gid) != 0) {
      [[maybe_unused]] const int ignored =
          fchown(successor, static_cast<uid_t>(-1), old_status->st_gid);
    }
    CopyAttributes(old_file, successor);
  } else if (const std::optional<posix::Owner> owner = posix::NewFileOwner(directory, geteuid())) {
    // Where root may not give files away (FAT, a share that squashes root), it stays as made.
    [[maybe_unused]] const int ignored = fchown(successor, owner->user, owner->group);
  }
  const mode_t mode = old_status != nullptr ? (old_status->st_mode & 07777) : ModeOfANewFile();
  if (fchmod(successor, mode) != 0) {
    RaiseHostError(FileAction::AddEntry, target.concern, target.path,
                   "setting the new file's mode");
  }
}

// The file at a display path now, open, and what it is.
struct ExistingFile {
  Descriptor file;  // not open when there is none
  struct stat status = {};
  TargetFacts facts;
};

ExistingFile OpenExistingFile(const WalkedPath& walked, Concern concern,
                              const FileIdentity& never_replaced) {
  ExistingFile existing;
  if (walked.exists) existing.file = OpenExisting(walked, concern);
  if (!existing.file.IsOpen()) return existing;
  if (fstat(existing.file.Get(), &existing.status) != 0) {
    RaiseHostError(FileAction::FindPath, concern, walked.found_path);
  }
  if (IdentityOf(existing.status) == never_replaced) {
    Raise(error::kFileAlreadyOpen, concern, walked.found_path, "is the configuration file itself");
  }
  existing.facts.exists = true;
  existing.facts.regular = S_ISREG(existing.status.st_mode);
  existing.facts.replacing_refused =
      posix::StickyDirectoryRefusesReplacing(walked.directory_status, existing.status, geteuid());
  return existing;
}

// The display file's successor beside the old file, or the old file itself where the choice of
// write mode says so.
OutputFile OpenTarget(WalkedPath walked, ExistingFile existing, const DisplayFileRequest& request,
                      bool listable) {
  DisplayTargetPointer target(new DisplayTarget);
  target->concern = request.concern;
  target->path = walked.found_path;
  target->namer = NamerFor(walked.name, listable);
  const TargetFacts& facts = existing.facts;
  Successor successor;
  if (WantsSuccessor(facts)) successor = CreateSuccessor(walked, request.concern, target->namer);
  const std::optional<WriteMode> mode =
      ChooseWriteMode(facts, successor.file.IsOpen(), MayNotAddFiles(successor.error));
  if (!mode) {
    errno = successor.error;
    RaiseHostError(FileAction::AddEntry, request.concern, walked.found_path,
                   "a new file in " + HolderOf(walked));
  }
  target->directory = std::move(walked.directory);
  target->name = std::move(walked.name);
  target->old_file_exists = facts.exists;
  if (*mode != WriteMode::Replace) {
    // Written whole, in blocking mode: a FIFO's reader may take its time.
    const int file = existing.file.Get();
    fcntl(file, F_SETFL, fcntl(file, F_GETFL) & ~O_NONBLOCK);
    target->file = std::move(existing.file);
    return OutputFile(*mode, request.buffer_size, std::move(target));
  }
  target->file = std::move(successor.file);
  target->successor = std::move(successor.name);
  target->successor_slot = successor.removal_slot;
  // From here a failure removes the successor again, as the target goes out of scope.
  CarryOver(existing.file.Get(), facts.exists ? &existing.status : nullptr, walked.directory_status,
            *target);
  return OutputFile(*mode, request.buffer_size, std::move(target));
}

[[noreturn]] void RaiseWriteError(const DisplayTarget& target, std::string_view doing) {
  RaiseHostError(FileAction::WriteData, target.concern, target.path, doing);
}

void WriteAll(DisplayTarget& target, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = write(target.file.Get(), bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) RaiseWriteError(target, "writing");
    bytes.remove_prefix(static_cast<size_t>(count));
  }
}

void CloseChecked(DisplayTarget& target) {
  if (close(target.file.Release()) != 0 && errno != EINTR) RaiseWriteError(target, "closing");
}

}  // namespace

void DeleteDisplayTarget(DisplayTarget* target) noexcept {
  using State = DisplayTarget::State;
  if ((target->state == State::Open || target->state == State::Closed) &&
      !target->successor.empty()) {
    unlinkat(target->directory.Get(), target->successor.c_str(), 0);
  }
  posix::ForgetRemoval(target->successor_slot);
  delete target;
}

void ReleaseDirectoryLocks(DirectoryLocks* locks) noexcept {
  for (posix::RunLock& lock : locks->held) posix::ReleaseRunLock(lock);
  delete locks;
}

DisplayFiles OpenDisplayFiles(std::span<const DisplayFileRequest> requests,
                              const FileIdentity& never_replaced) {
  std::vector<WalkedPath> located;
  for (const DisplayFileRequest& request : requests) {
    located.push_back(Locate(request, never_replaced));
  }
  for (size_t first = 0; first < located.size(); ++first) {
    for (size_t second = first + 1; second < located.size(); ++second) {
      if (SameFile(located[first], located[second])) {
        Raise(error::kFileAlreadyOpen, requests[second].concern, located[second].found_path,
              "both ANSI paths name one file");
      }
    }
  }
  DisplayFiles display;
  display.locks.reset(new DirectoryLocks);
  const std::vector<bool> listable = TakeTurns(located, requests, *display.locks);
  // Every file there is opened before any successor is made: a FIFO without a reader or a busy
  // file refuses the run with nothing created.
  std::vector<ExistingFile> existing;
  for (size_t index = 0; index < located.size(); ++index) {
    existing.push_back(OpenExistingFile(located[index], requests[index].concern, never_replaced));
  }
  for (size_t index = 0; index < located.size(); ++index) {
    display.files.push_back(OpenTarget(std::move(located[index]), std::move(existing[index]),
                                       requests[index], listable[index]));
  }
  return display;
}

namespace native {

void WriteToSuccessor(DisplayTarget& target, std::string_view bytes) { WriteAll(target, bytes); }

void CloseSuccessor(DisplayTarget& target) {
  if (fsync(target.file.Get()) != 0) RaiseWriteError(target, "flushing to the disk");
  CloseChecked(target);
  target.state = DisplayTarget::State::Closed;
}

void WriteInPlace(DisplayTarget& target, std::string_view contents, WriteMode mode) {
  const int file = target.file.Get();
  if (mode == WriteMode::Overwrite) {
    const off_t length = static_cast<off_t>(contents.size());
    for (off_t offset = 0; !contents.empty();) {
      const ssize_t count = pwrite(file, contents.data(), contents.size(), offset);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) RaiseWriteError(target, "writing");
      contents.remove_prefix(static_cast<size_t>(count));
      offset += count;
    }
    // Cut only after the new bytes are in: a reader never finds the file empty.
    if (ftruncate(file, length) != 0) RaiseWriteError(target, "cutting it to its new length");
    // On the disk before the run ends well, as a replacement is before its rename.
    if (fsync(file) != 0) RaiseWriteError(target, "flushing it to the disk");
  } else {
    WriteAll(target, contents);
  }
  CloseChecked(target);
  target.state = DisplayTarget::State::Done;
}

void ReplaceOldFile(DisplayTarget& target) {
  using State = DisplayTarget::State;
  const int directory = target.directory.Get();
  const char* successor = target.successor.c_str();
  const char* name = target.name.c_str();
  if (target.old_file_exists) {
    // Swapped, the old file survives under the successor's name until the run is through.
    if (renameat2(directory, successor, directory, name, RENAME_EXCHANGE) == 0) {
      target.state = State::Exchanged;
      return;
    }
    const bool no_exchange = errno == EINVAL || errno == ENOSYS || errno == ENOTSUP;
    if (!no_exchange && errno != ENOENT) {
      RaiseHostError(FileAction::AddEntry, target.concern, target.path,
                     "putting the new file in place");
    }
    // A file system without the swap (a network share, FAT): the old file keeps a second name
    // of its own, where it takes hard links.
    if (no_exchange) {
      for (int attempt = 0; attempt < 100 && target.backup.empty(); ++attempt) {
        std::string backup =
            NextSuccessorName(target.namer, target.name, target.concern, target.path);
        if (linkat(directory, name, directory, backup.c_str(), 0) == 0) {
          target.backup = std::move(backup);
        } else if (errno != EEXIST) {
          break;
        }
      }
    }
  }
  if (renameat(directory, successor, directory, name) != 0) {
    const int reason = errno;
    if (!target.backup.empty()) unlinkat(directory, target.backup.c_str(), 0);
    target.backup.clear();
    errno = reason;
    RaiseHostError(FileAction::AddEntry, target.concern, target.path,
                   "putting the new file in place");
  }
  posix::ForgetRemoval(target.successor_slot);
  target.successor_slot = -1;
  if (!target.backup.empty()) {
    target.state = State::Linked;
  } else {
    target.state = target.old_file_exists ? State::Replaced : State::Created;
  }
  // The directory is not flushed: a power cut may then lose the rename, which leaves the old
  // file, whole; the new one was on the disk before its name changed.
}

void UndoReplacement(DisplayTarget& target) noexcept {
  using State = DisplayTarget::State;
  const int directory = target.directory.Get();
  switch (target.state) {
    case State::Exchanged:
      // Swapped back, the successor is under its own name again and goes with the target.
      if (renameat2(directory, target.successor.c_str(), directory, target.name.c_str(),
                    RENAME_EXCHANGE) == 0) {
        target.state = State::Closed;
      }
      return;
    case State::Linked:
      renameat(directory, target.backup.c_str(), directory, target.name.c_str());
      break;
    case State::Created:
      unlinkat(directory, target.name.c_str(), 0);
      break;
    default:
      return;
  }
  target.state = State::Done;
}

void RemoveOldFile(DisplayTarget& target) noexcept {
  using State = DisplayTarget::State;
  const int directory = target.directory.Get();
  if (target.state == State::Exchanged) unlinkat(directory, target.successor.c_str(), 0);
  if (target.state == State::Linked) unlinkat(directory, target.backup.c_str(), 0);
  posix::ForgetRemoval(target.successor_slot);
  target.successor_slot = -1;
  target.state = State::Done;
}

}  // namespace native
}  // namespace yulira::platform
