#include "platform/display_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/run_error.h"
#include "platform/error_map.h"
#include "platform/lock_order.h"
#include "platform/native_file.h"
#include "platform/placement_rules.h"
#include "platform/posix/carried_metadata.h"
#include "platform/posix/descriptor.h"
#include "platform/posix/leftovers.h"
#include "platform/posix/path_walk.h"
#include "platform/posix/run_lock.h"
#include "platform/posix/successor_file.h"
#include "platform/posix/termination.h"
#include "platform/posix/trust_rules.h"
#include "platform/posix/wide_types.h"
#include "platform/process.h"
#include "platform/successor_name.h"

namespace yulira::platform {

using posix::Descriptor;
using posix::IdentityOf;
using posix::WalkedPath;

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
  posix::SuccessorNamer namer;  // the successor's and the backup's names
};

struct DirectoryLocks {
  std::vector<posix::RunLock> held;
};

namespace {

// How long a run waits for a program whose lease on a display file the kernel is breaking (at
// most its lease-break-time, 45 s by default), and how often it looks again.
constexpr std::chrono::seconds kLongestLeaseWait{60};
constexpr std::chrono::milliseconds kLeasePause{25};

// --- Finding the files -------------------------------------------------------------------------

// The place of a display file, as the placement rules read it: the file as found, or as opened
// (`status`), in its directory.
Placement PlacementOf(const WalkedPath& walked, bool exists, const struct stat& status,
                      Concern concern) {
  return {concern,
          walked.found_path,
          exists,
          exists && S_ISDIR(status.st_mode),
          exists && S_ISSOCK(status.st_mode),
          IdentityOf(status),
          IdentityOf(walked.directory_status),
          walked.name};
}

WalkedPath Locate(const DisplayFileRequest& request, const FileIdentity& never_replaced) {
  WalkedPath walked = posix::WalkPath(request.path, request.concern);
  RefusePlacement(PlacementOf(walked, walked.exists, walked.status, request.concern),
                  never_replaced);
  return walked;
}

// The directory that holds a display file, as the sysop would find it.
std::string HolderOf(const WalkedPath& walked) {
  return walked.directory_path.empty() ? "." : walked.directory_path;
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
    const std::optional<std::vector<std::string>> listing =
        posix::EntryNames(holder.directory.Get());
    for (const size_t file : group.files) listable[file] = listing.has_value();
    if (locked) posix::ClearLeftBehind(located, group, listing);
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
  // Again for what was opened: a name may have been pointed elsewhere since it was found.
  RefusePlacement(PlacementOf(walked, true, existing.status, concern), never_replaced);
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
  target->namer = posix::NamerFor(walked.name, listable);
  const TargetFacts& facts = existing.facts;
  posix::Successor successor;
  if (WantsSuccessor(facts))
    successor = posix::CreateSuccessor(walked, request.concern, target->namer);
  const std::optional<WriteMode> mode =
      ChooseWriteMode(facts, successor.file.IsOpen(), posix::MayNotAddFiles(successor.error));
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
  posix::CarryOver(existing.file.Get(), facts.exists ? &existing.status : nullptr,
                   walked.directory_status, target->file.Get(), target->concern, target->path);
  return OutputFile(*mode, request.buffer_size, std::move(target));
}

[[noreturn]] void RaiseWriteError(const DisplayTarget& target, std::string_view doing) {
  RaiseHostError(FileAction::WriteData, target.concern, target.path, doing);
}

void WriteAll(DisplayTarget& target, std::string_view bytes) {
  if (!posix::WriteAll(target.file.Get(), bytes)) RaiseWriteError(target, "writing");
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
  located.reserve(requests.size());  // the places point into the walked paths
  std::vector<Placement> places;
  for (const DisplayFileRequest& request : requests) {
    located.push_back(Locate(request, never_replaced));
    places.push_back(
        PlacementOf(located.back(), located.back().exists, located.back().status, request.concern));
  }
  RefuseSharedTarget(places);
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
    if (!posix::WriteAllAt(file, contents, 0)) RaiseWriteError(target, "writing");
    // Cut only after the new bytes are in: a reader never finds the file empty.
    if (ftruncate(file, static_cast<off_t>(contents.size())) != 0)
      RaiseWriteError(target, "cutting it to its new length");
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
            posix::NextSuccessorName(target.namer, target.name, target.concern, target.path);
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
