#define _CRT_RAND_S  // rand_s, the system's random numbers, from the C library

#include "replace/display_host.h"

#include <windows.h>

#include "replace/new_file_attempt.h"
// after windows.h
#include <aclapi.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/run_error.h"
#include "platform/error_map.h"
#include "platform/windows/handles.h"
#include "platform/windows/missing_directory.h"
#include "platform/windows/termination.h"
#include "platform/windows/wide_text.h"
#include "replace/successor_name.h"
#include "replace/windows/leftovers.h"
#include "replace/windows/located_place.h"
#include "replace/windows/rename_over.h"
#include "replace/windows/run_lock.h"
#include "replace/windows/successor_file.h"

// The run's display files on Windows: the new contents go into a successor in the same
// directory, which takes the old file's place once every file of the run is written, by one
// rename over it; a second name keeps the old file until the run is through, so that a failure
// can put it back. The successor takes over the old file's attributes, times and access list.
namespace yulira::replace {

using namespace platform;
using namespace platform::windows;
namespace {

using platform::windows::NotedFile;

// How long a replacement waits for readers of the old file that keep it from being renamed
// over (a board showing it to a caller on the slowest modem; the Linux build waits as long for
// a lease), trying again every 50 ms.
constexpr ULONGLONG kReaderWait = 60'000;
constexpr DWORD kRenamePause = 50;
// Where the volume has no POSIX-semantics rename, ReplaceFile (which leaves the name empty for
// a moment) is tried only under a reader that keeps the file open longer than another run's or
// a board's brief look at it.
constexpr ULONGLONG kBriefLook = 2'000;

// The digits of the run's names, from the C library's source of random numbers (the system's),
// so that another user cannot foresee them and take them first.
SuccessorDigits SeededDigits() {
  SuccessorDigits digits;
  unsigned int half = 0;
  for (int part = 0; part < 2; ++part) {
    if (rand_s(&half) != 0) half = GetTickCount() ^ GetCurrentProcessId();
    digits.state = (digits.state << 32) | half;
  }
  return digits;
}

// One display file of the run. How far its replacement has come, in `state`:
//
//   Open      the successor (or, in place, the file itself) is open and takes bytes
//   Closed    the successor is on the disk and closed, waiting to take the old file's place
//   Backed    the successor is at the path; the old file is under `backup`
//   Created   the successor is at the path, where no file was
//   Done      nothing is left to do or to remove
//
// Dropped, it closes its handles, and its noted files remove what they still name: an
// unfinished successor, the old file's backup.
struct RunFile {
  enum class State { Open, Closed, Backed, Created, Done };
  RunFile() = default;
  RunFile(const RunFile&) = delete;
  RunFile& operator=(const RunFile&) = delete;
  ~RunFile() {
    if (existing != INVALID_HANDLE_VALUE) CloseHandle(existing);
    if (successor.file != INVALID_HANDLE_VALUE) CloseHandle(successor.file);
  }

  std::string path;   // the full path, as the run's errors name it
  std::wstring wide;  // ... and as Windows' calls take it
  Concern concern = Concern::ColourFile;
  // The file at the path: open for its attributes and access list, or, written in place, for
  // writing.
  HANDLE existing = INVALID_HANDLE_VALUE;
  bool old_file_exists = false;
  windows::Successor successor;
  NotedFile backup;
  State state = State::Open;
};

[[noreturn]] void RaiseWriteError(const RunFile& file, std::string_view doing) {
  RaiseHostError(FileAction::WriteData, file.concern, file.path, doing);
}

void WriteAll(const RunFile& file, HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD count = 0;
    if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr)) {
      RaiseWriteError(file, "writing");
    }
    bytes.remove_prefix(count);
  }
}

// What the successor takes over from the old file, as a replacement by ReplaceFile would: its
// attributes (hidden, system, archive, not indexed), its creation time and its access list.
// Where the volume keeps none of them (FAT has no access list), the successor keeps its own.
void CarryOver(HANDLE old_file, HANDLE successor) {
  FILE_BASIC_INFO basic = {};
  if (GetFileInformationByHandleEx(old_file, FileBasicInfo, &basic, sizeof basic)) {
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    FILE_BASIC_INFO carried = {};  // a time or attributes of 0 change nothing
    carried.CreationTime = basic.CreationTime;
    carried.FileAttributes = basic.FileAttributes & kKept;
    SetFileInformationByHandle(successor, FileBasicInfo, &carried, sizeof carried);
  }
  // Set as it was, its entries from the directory and its protection from them included:
  // SetSecurityInfo would merge in what the directory passes on, and a file the sysop kept from
  // Everyone would be readable by Everyone again.
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(old_file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                      nullptr, nullptr, &descriptor) == ERROR_SUCCESS) {
    SetKernelObjectSecurity(successor, DACL_SECURITY_INFORMATION, descriptor);
    LocalFree(descriptor);
  }
}

void CloseChecked(const RunFile& file, HANDLE& handle) {
  const HANDLE closing = handle;
  handle = INVALID_HANDLE_VALUE;
  if (!CloseHandle(closing)) RaiseWriteError(file, "closing");
}

class RunHost final : public WritingHost {
 public:
  // How far an old file's replacement has come: see ReplaceOldFile.
  enum class Step { Link, Rename, Replace };

  ~RunHost() override {
    files_.clear();  // every unfinished successor removed before the turns end
    for (const HANDLE lock : locks_) CloseHandle(lock);  // which removes the lock file
  }

  DisplayPlace Locate(size_t file, const DisplayFileRequest& request) override {
    windows::LocatedPlace located = windows::LocatePlace(request.path, request.concern);
    files_.resize(file + 1);
    files_[file] = std::make_unique<RunFile>();
    files_[file]->path = located.place.found_path;
    files_[file]->wide = std::move(located.path);
    files_[file]->concern = request.concern;
    return located.place;
  }

  // Only under the lock is no other run between its successor and its replacement there.
  std::string TakeTurn(std::span<const size_t> files) override {
    const RunFile& first = *files_[files.front()];
    const std::wstring directory = windows::DirectoryOf(first.wide);
    const windows::Turn turn = windows::TakeTurn(directory, windows::DirectoryOf(first.path),
                                                 first.concern, first.path, windows::kRunActs);
    if (!turn.lock) return {};  // a directory that takes no new file: making a successor tells
    locks_.push_back(*turn.lock);
    std::vector<std::string> names;
    for (const size_t file : files) {
      names.push_back(Utf8Of(std::wstring_view(files_[file]->wide).substr(directory.size())));
    }
    windows::ClearLeftBehind(directory, names);
    return {};
  }

  // Opened for its attributes only, which no reader's sharing refuses: a read-only file or
  // volume is refused (75) and left as it is. What is there is learnt again, under the turn.
  void OpenExisting(size_t file, DisplayPlace& place) override {
    RunFile& run_file = *files_[file];
    run_file.existing = windows::OpenOldFile({place, run_file.wide}, place);
    run_file.old_file_exists = run_file.existing != INVALID_HANDLE_VALUE;
  }

  NewFileAttempt CreateSuccessor(size_t file) override {
    RunFile& run_file = *files_[file];
    run_file.successor = windows::CreateSuccessor(run_file.wide, digits_);
    if (run_file.successor.file != INVALID_HANDLE_VALUE) return NewFileMade();
    const DWORD reason = run_file.successor.error;
    return NewFileNotMade(static_cast<int>(reason), reason == ERROR_ACCESS_DENIED,
                          windows::DirectoryOf(run_file.path));
  }

  // A successor takes over the old file's attributes and access list; a file written in place
  // (or NUL) is opened for writing now, before any file has changed, without truncating it.
  void SetWriteMode(size_t file, WriteMode mode) override {
    RunFile& run_file = *files_[file];
    if (mode == WriteMode::Replace) {
      if (run_file.existing == INVALID_HANDLE_VALUE) return;
      CarryOver(run_file.existing, run_file.successor.file);
      CloseHandle(std::exchange(run_file.existing, INVALID_HANDLE_VALUE));
      return;
    }
    if (run_file.existing != INVALID_HANDLE_VALUE) CloseHandle(run_file.existing);
    run_file.existing = CreateFileW(run_file.wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (run_file.existing == INVALID_HANDLE_VALUE) {
      RaiseHostError(FileAction::OpenDisplayFile, run_file.concern, run_file.path);
    }
  }

  void WriteToSuccessor(size_t file, std::string_view bytes) override {
    const RunFile& run_file = *files_[file];
    WriteAll(run_file, run_file.successor.file, bytes);
  }

  void CloseSuccessor(size_t file) override {
    RunFile& run_file = *files_[file];
    if (!FlushFileBuffers(run_file.successor.file)) {
      RaiseWriteError(run_file, "flushing to the disk");
    }
    CloseChecked(run_file, run_file.successor.file);
    run_file.successor.name.Closed();
    run_file.state = RunFile::State::Closed;
  }

  void WriteInPlace(size_t file, std::string_view contents, WriteMode mode) override {
    RunFile& run_file = *files_[file];
    if (mode == WriteMode::Overwrite &&
        SetFilePointer(run_file.existing, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
      RaiseWriteError(run_file, "going to its start");
    }
    WriteAll(run_file, run_file.existing, contents);
    // Cut only after the new bytes are in: a reader never finds the file empty.
    if (mode == WriteMode::Overwrite && !SetEndOfFile(run_file.existing)) {
      RaiseWriteError(run_file, "cutting it to its new length");
    }
    CloseChecked(run_file, run_file.existing);
    run_file.state = RunFile::State::Done;
  }

  // The successor takes the old file's name by one rename over it, so that the name is never
  // missing; the old file is kept by a second name (a hard link) until the run is through, so
  // that a failure can put it back. A reader of the old file keeps Windows from renaming over
  // it: the run tries again for up to 60 s. Where the volume offers the POSIX-semantics rename,
  // a reader that shares deletion does not stop it; where it does not (FAT, Windows before 10
  // version 1709, wine), or takes no hard links, ReplaceFile puts the new file in place under
  // such a reader once it has held the file for 2 s: it moves the old file to the backup name
  // first, which leaves the name empty for a moment.
  void ReplaceOldFile(size_t file) override {
    RunFile& run_file = *files_[file];
    const std::wstring& successor = run_file.successor.name.Path();
    if (!run_file.old_file_exists) {
      if (!MoveFileExW(successor.c_str(), run_file.wide.c_str(), MOVEFILE_WRITE_THROUGH)) {
        RaiseHostError(FileAction::AddEntry, run_file.concern, run_file.path,
                       "putting the new file in place");
      }
      run_file.successor.name.Kept();
      run_file.state = RunFile::State::Created;
      return;
    }
    const ULONGLONG start = GetTickCount64();
    const ULONGLONG deadline = start + kReaderWait;
    // First the old file's second name (tried again while a reader keeps Windows from making
    // it), then the rename over it; ReplaceFile where the volume takes no second name, or, once
    // a run, under a reader that has held the file past a brief look.
    Step step = Step::Link;
    bool fell_back = false;
    while (true) {
      bool done = false;
      if (step == Step::Link) {
        done = Linked(run_file, step);
      } else if (step == Step::Rename) {
        const bool may_fall_back = !fell_back && GetTickCount64() >= start + kBriefLook;
        fell_back = fell_back || may_fall_back;
        done = RenamedOver(run_file, step, may_fall_back);
      } else {
        done = ReplacedWithBackup(run_file);
      }
      if (done) break;
      // A stop ends the wait: the run's files are put back, and then the stop ends the run.
      if (GetTickCount64() >= deadline || StopIsWaiting()) {
        Raise(error::kFileInUse, run_file.concern, run_file.path,
              "another program had it open for " + std::to_string(kReaderWait / 1000) +
                  " s (a board showing it?), so it could not be replaced: the old file is "
                  "kept, and the next run tries again");
      }
      Sleep(kRenamePause);
    }
    run_file.successor.name.Kept();
    run_file.state = RunFile::State::Backed;
  }

  void UndoReplacement(size_t file) noexcept override {
    RunFile& run_file = *files_[file];
    if (run_file.state == RunFile::State::Backed) {
      if (MoveFileExW(run_file.backup.Path().c_str(), run_file.wide.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        run_file.backup.Kept();  // the old file has its own name again
      }
    } else if (run_file.state == RunFile::State::Created) {
      DeleteFileW(run_file.wide.c_str());
    }
    run_file.state = RunFile::State::Done;
  }

  void RemoveOldFile(size_t file) noexcept override {
    RunFile& run_file = *files_[file];
    run_file.backup.Remove();
    run_file.state = RunFile::State::Done;
  }

 private:
  // A name for the old file beside it, of the run's own pattern, so that a run stopped before
  // it is removed leaves it to be cleared.
  std::wstring BackupName(const RunFile& run_file) {
    return windows::SuccessorPath(run_file.wide, digits_);
  }

  // One try of the old file's second name, and once made of the rename over it; where the
  // volume takes none (FAT, or a share that makes no links), of ReplaceFile.
  bool Linked(RunFile& run_file, Step& step) {
    std::wstring backup = BackupName(run_file);
    if (CreateHardLinkW(backup.c_str(), run_file.wide.c_str(), nullptr)) {
      run_file.backup = NotedFile(INVALID_HANDLE_VALUE, std::move(backup));
      step = Step::Rename;
      return RenamedOver(run_file, step, false);
    }
    if (windows::IsHeldOpen(GetLastError())) return false;
    step = Step::Replace;
    return ReplacedWithBackup(run_file);
  }

  // One try of the rename over the old file, kept by its second name. Where a reader holds it,
  // the volume has no POSIX-semantics rename and the run may fall back, the second name goes
  // and ReplaceFile takes over (removing the name opens the file with the right to delete, which
  // a reader that does not share deletion meets: asked once a run). Raises the host's error for
  // any other refusal.
  bool RenamedOver(RunFile& run_file, Step& step, bool may_fall_back) {
    const windows::RenameOutcome outcome =
        windows::RenameOver(run_file.successor.name.Path(), run_file.wide);
    if (outcome.done) return true;
    if (!outcome.held_open) {
      SetLastError(outcome.error);
      RaiseHostError(FileAction::AddEntry, run_file.concern, run_file.path,
                     "putting the new file in place");
    }
    // A reader that does not share deletion keeps the second name as well: waited for.
    if (outcome.posix_offered || !may_fall_back ||
        !DeleteEvenReadOnly(run_file.backup.Path().c_str())) {
      return false;
    }
    run_file.backup.Kept();
    step = Step::Replace;
    return ReplacedWithBackup(run_file);
  }

  // One try of ReplaceFile, which moves the old file to a backup name of its own; false while
  // a reader keeps it from moving the old file.
  bool ReplacedWithBackup(RunFile& run_file) {
    std::wstring backup = BackupName(run_file);
    if (ReplaceFileW(run_file.wide.c_str(), run_file.successor.name.Path().c_str(), backup.c_str(),
                     REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
      run_file.backup = NotedFile(INVALID_HANDLE_VALUE, std::move(backup));
      return true;
    }
    const DWORD reason = GetLastError();
    if (reason == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
      // The old file went to the backup name and the new one could not follow: put back.
      MoveFileExW(backup.c_str(), run_file.wide.c_str(), MOVEFILE_WRITE_THROUGH);
      return false;
    }
    if (windows::IsHeldOpen(reason) || reason == ERROR_UNABLE_TO_REMOVE_REPLACED ||
        reason == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
      return false;
    }
    SetLastError(reason);
    RaiseHostError(FileAction::AddEntry, run_file.concern, run_file.path,
                   "putting the new file in place");
  }

  // Declared first, the turns go last, after every file.
  std::vector<HANDLE> locks_;
  std::vector<std::unique_ptr<RunFile>> files_;
  SuccessorDigits digits_ = SeededDigits();
};

}  // namespace

std::unique_ptr<WritingHost> MakeRunHost() { return std::make_unique<RunHost>(); }

}  // namespace yulira::replace
