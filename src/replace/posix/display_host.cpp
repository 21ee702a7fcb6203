#include "replace/display_host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/run_error.h"
#include "platform/error_map.h"
#include "platform/posix/descriptor.h"
#include "platform/posix/path_walk.h"
#include "platform/posix/refusal_text.h"
#include "platform/posix/termination.h"
#include "platform/posix/wide_types.h"
#include "replace/new_file_attempt.h"
#include "replace/posix/carried_metadata.h"
#include "replace/posix/leftovers.h"
#include "replace/posix/new_file_owner.h"
#include "replace/posix/successor_file.h"
#include "replace/posix/turn.h"
#include "replace/posix/walked_place.h"

// The run's display files on this host: each written into a successor beside it and renamed over
// it (by an exchange where the file system has one, so that the old file can be put back), or
// written in place where nothing can replace it.
namespace yulira::replace {

using namespace platform;
using namespace platform::posix;
namespace {

using platform::posix::Descriptor;
using platform::posix::NotedName;

// How long a run waits for a program whose lease on a display file the kernel is breaking (at
// most its lease-break-time, 45 s by default), and how often it looks again.
constexpr std::chrono::seconds kLongestLeaseWait{60};
constexpr std::chrono::milliseconds kLeasePause{25};

// One display file of the run. How far its replacement has come, in `state`:
//
//   Open       the successor (or, in place, the file itself) is open and takes bytes
//   Closed     the successor is on the disk and closed, waiting for its rename
//   Exchanged  the successor is at the path; the old file is under the successor's name
//   Linked     the successor is at the path; the old file is kept under `backup` too
//   Created    the successor is at the path, where no file was
//   Replaced   the successor was renamed over the old file, which is gone: no way back
//   Done       nothing is left to do or to remove
//
// Dropped, its noted names remove what they still name: an unfinished successor, the old file's
// second name. The walk's directory descriptor, declared first, goes last.
struct RunFile {
  enum class State { Open, Closed, Exchanged, Linked, Created, Replaced, Done };
  platform::posix::WalkedPath walked;
  Concern concern = Concern::ColourFile;
  bool listable = false;  // whether its directory can be listed
  posix::SuccessorNamer namer;
  bool old_file_exists = false;
  Descriptor existing;  // the file at the path, open for writing, when there is one
  struct stat existing_status = {};
  posix::Successor successor;
  // The successor's write lock, held from its close until every file is in place: no sweep
  // takes it meanwhile.
  Descriptor successor_held;
  NotedName backup;
  State state = State::Open;
};

[[noreturn]] void RaiseWriteError(const RunFile& file, std::string_view doing) {
  RaiseHostError(FileAction::WriteData, file.concern, file.walked.found_path, doing);
}

// The file at the path now, opened for writing without truncating, so that everything after is
// learnt from the open file and nothing can be swapped in between; a file the run may not write
// is then not replaced either. The open does not wait for a FIFO's reader (68 instead); a file
// under another program's lease is opened once the kernel has broken the lease.
Descriptor OpenForWriting(const platform::posix::WalkedPath& walked, Concern concern) {
  const int flags = O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;
  const auto deadline = std::chrono::steady_clock::now() + kLongestLeaseWait;
  for (;;) {
    const int descriptor = openat(walked.directory.Get(), walked.name.c_str(), flags);
    if (descriptor >= 0 || errno == ENOENT) return Descriptor(descriptor);
    if (errno == ENXIO && S_ISFIFO(walked.status.st_mode)) {
      Raise(ErrorNumberFor(ENXIO, FileAction::OpenDisplayFile), concern, walked.found_path,
            "a FIFO with nobody reading it");
    }
    const bool leased = errno == EWOULDBLOCK && S_ISREG(walked.status.st_mode);
    if (leased && std::chrono::steady_clock::now() >= deadline) {
      Raise(ErrorNumberFor(EWOULDBLOCK, FileAction::OpenDisplayFile), concern, walked.found_path,
            "another program has held a lease on it for " +
                std::to_string(kLongestLeaseWait.count()) + " s");
    }
    if (!leased) {
      const int reason = errno;
      Raise(ErrorNumberFor(reason, FileAction::OpenDisplayFile), concern, walked.found_path,
            platform::posix::OpenRefusalText(reason, walked.status));
    }
    std::this_thread::sleep_for(kLeasePause);
  }
}

class RunHost final : public WritingHost {
 public:
  ~RunHost() override {
    files_.clear();  // every unfinished successor removed before the turns end
    for (posix::Turn& turn : turns_) posix::ReleaseTurn(turn);
  }

  DisplayPlace Locate(size_t file, const DisplayFileRequest& request) override {
    files_.resize(file + 1);
    RunFile& located = files_[file];
    located.walked = platform::posix::WalkPath(request.path, request.concern);
    located.concern = request.concern;
    return posix::PlaceOf(located.walked, request.concern);
  }

  // Only while the run holds the display directory's own turn is no other run between a
  // successor and its rename there: only then are the leftovers cleared.
  std::string TakeTurn(std::span<const size_t> files) override {
    const platform::posix::WalkedPath& first = files_[files.front()].walked;
    posix::Turn turn = posix::TakeTurn(
        posix::TurnRequestFor(files_[files.front()].concern, first, ExistingOwners(files)),
        posix::TurnActs::Take);
    const std::optional<std::vector<std::string>> listing =
        platform::posix::EntryNames(first.directory.Get());
    std::vector<const platform::posix::WalkedPath*> group;
    for (const size_t file : files) {
      files_[file].listable = listing.has_value();
      group.push_back(&files_[file].walked);
    }
    if (turn.holds_directory) posix::ClearLeftBehind(group, listing);
    turns_.push_back(std::move(turn));
    return {};
  }

  void OpenExisting(size_t file, DisplayPlace& place) override {
    RunFile& run_file = files_[file];
    const platform::posix::WalkedPath& walked = run_file.walked;
    if (walked.exists) run_file.existing = OpenForWriting(walked, run_file.concern);
    if (run_file.existing.IsOpen() &&
        fstat(run_file.existing.Get(), &run_file.existing_status) != 0) {
      RaiseHostError(FileAction::OpenDisplayFile, run_file.concern, walked.found_path);
    }
    run_file.old_file_exists = run_file.existing.IsOpen();
    posix::ReadWhatIsThere(place, walked,
                           run_file.old_file_exists ? &run_file.existing_status : nullptr);
  }

  NewFileAttempt CreateSuccessor(size_t file) override {
    RunFile& run_file = files_[file];
    run_file.namer = posix::NamerFor(run_file.walked.name, run_file.listable);
    const std::vector<posix::Owner> makers = posix::MakersOfNewFile(
        run_file.walked.directory_status,
        run_file.old_file_exists ? &run_file.existing_status : nullptr, geteuid());
    run_file.successor =
        posix::CreateSuccessor(run_file.walked, run_file.concern, run_file.namer, makers);
    if (run_file.successor.file.IsOpen()) return NewFileMade();
    const int reason = run_file.successor.error;
    return NewFileNotMade(reason, posix::MayNotAddFiles(reason), DirectoryShown(run_file));
  }

  void SetWriteMode(size_t file, WriteMode mode) override {
    RunFile& run_file = files_[file];
    if (mode != WriteMode::Replace) {
      // Written whole, in blocking mode: a FIFO's reader may take its time.
      const int descriptor = run_file.existing.Get();
      const int flags = fcntl(descriptor, F_GETFL);
      if (flags == -1 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        RaiseWriteError(run_file, "readying it for writing");
      }
      return;
    }
    posix::CarryOver(run_file.existing.Get(),
                     run_file.old_file_exists ? &run_file.existing_status : nullptr,
                     run_file.walked.directory_status, run_file.successor.file.Get(),
                     run_file.concern, run_file.walked.found_path);
    run_file.existing = Descriptor();
  }

  void WriteToSuccessor(size_t file, std::string_view bytes) override {
    RunFile& run_file = files_[file];
    if (!platform::posix::WriteAll(run_file.successor.file.Get(), bytes)) {
      RaiseWriteError(run_file, "writing");
    }
  }

  void CloseSuccessor(size_t file) override {
    RunFile& run_file = files_[file];
    const int successor = run_file.successor.file.Get();
    if (fsync(successor) != 0) RaiseWriteError(run_file, "flushing to the disk");
    // The lock is the open file description's: a second descriptor keeps it past the close.
    // Where none is left, the run goes on as it would without locks.
    run_file.successor_held = Descriptor(fcntl(successor, F_DUPFD_CLOEXEC, 0));
    CloseChecked(run_file, run_file.successor.file);
    run_file.state = RunFile::State::Closed;
  }

  void WriteInPlace(size_t file, std::string_view contents, WriteMode mode) override {
    RunFile& run_file = files_[file];
    const int descriptor = run_file.existing.Get();
    if (mode == WriteMode::Overwrite) {
      if (!platform::posix::WriteAllAt(descriptor, contents, 0))
        RaiseWriteError(run_file, "writing");
      // Cut only after the new bytes are in: a reader never finds the file empty.
      if (ftruncate(descriptor, static_cast<off_t>(contents.size())) != 0) {
        RaiseWriteError(run_file, "cutting it to its new length");
      }
      // On the disk before the run ends well, as a replacement is before its rename.
      if (fsync(descriptor) != 0) RaiseWriteError(run_file, "flushing it to the disk");
    } else if (!platform::posix::WriteAll(descriptor, contents)) {
      RaiseWriteError(run_file, "writing");
    }
    CloseChecked(run_file, run_file.existing);
    run_file.state = RunFile::State::Done;
  }

  void ReplaceOldFile(size_t file) override;
  void UndoReplacement(size_t file) noexcept override;

  void RemoveOldFile(size_t file) noexcept override {
    RunFile& run_file = files_[file];
    // Exchanged, the old file is under the successor's name.
    if (run_file.state == RunFile::State::Exchanged) run_file.successor.name.Remove();
    run_file.backup.Remove();
    // Held until every file is in place: a close between two renames would only lengthen the
    // moment in which a reader finds the pair half renewed.
    run_file.successor_held = Descriptor();
    run_file.state = RunFile::State::Done;
  }

 private:
  static std::string DirectoryShown(const RunFile& file) {
    return file.walked.directory_path.empty() ? "." : file.walked.directory_path;
  }

  static void CloseChecked(const RunFile& file, Descriptor& descriptor) {
    if (close(descriptor.Release()) != 0 && errno != EINTR) RaiseWriteError(file, "closing");
  }

  std::vector<uid_t> ExistingOwners(std::span<const size_t> files) const {
    std::vector<uid_t> owners;
    for (const size_t file : files) {
      if (files_[file].walked.exists) owners.push_back(files_[file].walked.status.st_uid);
    }
    return owners;
  }

  // Declared first, the turns go last, after every file.
  std::vector<posix::Turn> turns_;
  std::vector<RunFile> files_;
};

void RunHost::ReplaceOldFile(size_t file) {
  using State = RunFile::State;
  RunFile& run_file = files_[file];
  const int directory = run_file.walked.directory.Get();
  const char* successor = run_file.successor.name.Name().c_str();
  const char* name = run_file.walked.name.c_str();
  const bool old_file_exists = run_file.old_file_exists;
  if (old_file_exists) {
    // Swapped, the old file survives under the successor's name until the run is through.
    if (renameat2(directory, successor, directory, name, RENAME_EXCHANGE) == 0) {
      run_file.state = State::Exchanged;
      return;
    }
    const bool no_exchange = errno == EINVAL || errno == ENOSYS || errno == ENOTSUP;
    if (!no_exchange && errno != ENOENT) {
      RaiseHostError(FileAction::AddEntry, run_file.concern, run_file.walked.found_path,
                     "putting the new file in place");
    }
    // A file system without the swap (a network share, FAT): the old file keeps a second name
    // of its own, where it takes hard links.
    for (int attempt = 0; no_exchange && attempt < 100 && !run_file.backup.IsNoted(); ++attempt) {
      std::string backup = posix::NextSuccessorName(run_file.namer, run_file.walked.name,
                                                    run_file.concern, run_file.walked.found_path);
      if (linkat(directory, name, directory, backup.c_str(), 0) == 0) {
        run_file.backup = NotedName(directory, std::move(backup));
      } else if (errno != EEXIST) {
        break;
      }
    }
  }
  if (renameat(directory, successor, directory, name) != 0) {
    const int reason = errno;
    run_file.backup.Remove();
    errno = reason;
    RaiseHostError(FileAction::AddEntry, run_file.concern, run_file.walked.found_path,
                   "putting the new file in place");
  }
  run_file.successor.name.Kept();  // its name is the display file's now
  if (run_file.backup.IsNoted()) {
    run_file.state = State::Linked;
  } else {
    run_file.state = old_file_exists ? State::Replaced : State::Created;
  }
  // The directory is not flushed: a power cut may then lose the rename, which leaves the old
  // file, whole; the new one was on the disk before its name changed.
}

void RunHost::UndoReplacement(size_t file) noexcept {
  using State = RunFile::State;
  RunFile& run_file = files_[file];
  const int directory = run_file.walked.directory.Get();
  const char* name = run_file.walked.name.c_str();
  switch (run_file.state) {
    case State::Exchanged:
      // Swapped back, the successor is under its own name again and goes with the file.
      if (renameat2(directory, run_file.successor.name.Name().c_str(), directory, name,
                    RENAME_EXCHANGE) == 0) {
        run_file.state = State::Closed;
      }
      return;
    case State::Linked:
      if (renameat(directory, run_file.backup.Name().c_str(), directory, name) == 0) {
        run_file.backup.Kept();  // the old file has its own name again
      }
      break;
    case State::Created:
      unlinkat(directory, name, 0);
      break;
    default:
      return;
  }
  run_file.state = State::Done;
}

}  // namespace

std::unique_ptr<WritingHost> MakeRunHost() { return std::make_unique<RunHost>(); }

}  // namespace yulira::replace
