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
#include <vector>

#include "base/run_error.h"
#include "platform/error_map.h"
#include "platform/windows/handles.h"
#include "platform/windows/missing_directory.h"
#include "platform/windows/termination.h"
#include "replace/successor_name.h"
#include "replace/windows/leftovers.h"
#include "replace/windows/located_place.h"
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

// How long a replacement waits out another process's brief look at the old file: 20 x 5 ms.
constexpr int kRenameAttempts = 20;
constexpr DWORD kRenamePause = 5;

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

  std::string path;  // the full path
  Concern concern = Concern::ColourFile;
  HANDLE existing = INVALID_HANDLE_VALUE;  // the file at the path, open for writing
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
  PACL access_list = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(old_file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                      &access_list, nullptr, &descriptor) == ERROR_SUCCESS) {
    SetSecurityInfo(successor, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                    access_list, nullptr);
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
  ~RunHost() override {
    files_.clear();  // every unfinished successor removed before the turns end
    for (const HANDLE lock : locks_) CloseHandle(lock);  // which removes the lock file
  }

  DisplayPlace Locate(size_t file, const DisplayFileRequest& request) override {
    DisplayPlace place = windows::LocatePlace(request.path, request.concern);
    files_.resize(file + 1);
    files_[file] = std::make_unique<RunFile>();
    files_[file]->path = place.found_path;
    files_[file]->concern = request.concern;
    return place;
  }

  // Only under the lock is no other run between its successor and its replacement there.
  std::string TakeTurn(std::span<const size_t> files) override {
    const RunFile& first = *files_[files.front()];
    const std::string directory = windows::DirectoryOf(first.path);
    const std::optional<HANDLE> lock = windows::TakeRunLock(directory, first.concern, first.path);
    if (!lock) return {};  // a directory that takes no new file: opening tells
    locks_.push_back(*lock);
    std::vector<std::string> names;
    for (const size_t file : files) names.push_back(files_[file]->path.substr(directory.size()));
    windows::ClearLeftBehind(directory, names);
    return {};
  }

  // Opened without truncating: a read-only file, a directory, or a file another program holds
  // without sharing is refused (75, 70) and left as it is. What is there is learnt again, under
  // the turn, from the open file.
  void OpenExisting(size_t file, DisplayPlace& place) override {
    RunFile& run_file = *files_[file];
    run_file.existing =
        CreateFileA(run_file.path.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES | READ_CONTROL,
                    FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    run_file.old_file_exists = run_file.existing != INVALID_HANDLE_VALUE;
    if (!run_file.old_file_exists) {
      const DWORD reason = GetLastError();
      if (platform::windows::IsNoPathError(reason)) {
        platform::windows::RaiseMissingDirectory(run_file.concern, run_file.path);
      }
      if (reason != ERROR_FILE_NOT_FOUND) {
        RaiseHostError(FileAction::OpenDisplayFile, run_file.concern, run_file.path);
      }
    }
    place.exists = run_file.old_file_exists;
    place.is_directory = false;  // a directory is not opened for writing
    place.is_regular = place.exists && GetFileType(run_file.existing) == FILE_TYPE_DISK;
    place.file.reset();
    if (place.exists) {
      const FileIdentity identity = platform::windows::IdentityOf(run_file.existing);
      if (identity != FileIdentity{}) place.file = identity;
    }
  }

  NewFileAttempt CreateSuccessor(size_t file) override {
    RunFile& run_file = *files_[file];
    run_file.successor = windows::CreateSuccessor(run_file.path, digits_);
    if (run_file.successor.file != INVALID_HANDLE_VALUE) return NewFileMade();
    const DWORD reason = run_file.successor.error;
    return NewFileNotMade(static_cast<int>(reason), reason == ERROR_ACCESS_DENIED,
                          windows::DirectoryOf(run_file.path));
  }

  void SetWriteMode(size_t file, WriteMode mode) override {
    RunFile& run_file = *files_[file];
    if (mode == WriteMode::Replace && run_file.existing != INVALID_HANDLE_VALUE) {
      CarryOver(run_file.existing, run_file.successor.file);
      CloseHandle(run_file.existing);
      run_file.existing = INVALID_HANDLE_VALUE;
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
  // that a failure can put it back. Windows renames over no file that another process has open,
  // so a brief look at it (another run finding its files) is waited out for up to 100 ms; where
  // a reader keeps it open longer, or the volume takes no hard links (FAT), ReplaceFile puts the
  // new file in place: it moves the old file to the backup name first, which leaves the name
  // empty for a moment, and refuses (70) where the reader does not share deletion.
  void ReplaceOldFile(size_t file) override {
    RunFile& run_file = *files_[file];
    const std::string& successor = run_file.successor.name.Path();
    const char* path = run_file.path.c_str();
    if (!run_file.old_file_exists) {
      if (!MoveFileExA(successor.c_str(), path, MOVEFILE_WRITE_THROUGH)) {
        RaiseHostError(FileAction::AddEntry, run_file.concern, run_file.path,
                       "putting the new file in place");
      }
      run_file.successor.name.Kept();
      run_file.state = RunFile::State::Created;
      return;
    }
    bool replaced = false;
    if (WaitUntilNoneHasItOpen(run_file) &&
        CreateHardLinkA(BackupName(run_file).c_str(), path, nullptr)) {
      run_file.backup = NotedFile(INVALID_HANDLE_VALUE, last_backup_);
      // A look that began since is waited out as well.
      for (int attempt = 0; attempt < kRenameAttempts && !replaced; ++attempt) {
        if (attempt > 0) Sleep(kRenamePause);
        replaced = MoveFileExA(successor.c_str(), path,
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        if (!replaced && GetLastError() != ERROR_ACCESS_DENIED &&
            GetLastError() != ERROR_SHARING_VIOLATION) {
          break;
        }
      }
      if (!replaced) run_file.backup.Remove();
    }
    if (!replaced) {
      // A name of its own: a second name the reader keeps open stays until the reader lets go.
      std::string backup = BackupName(run_file);
      if (!ReplaceFileA(path, successor.c_str(), backup.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS,
                        nullptr, nullptr)) {
        RaiseHostError(FileAction::AddEntry, run_file.concern, run_file.path,
                       "putting the new file in place");
      }
      run_file.backup = NotedFile(INVALID_HANDLE_VALUE, std::move(backup));
    }
    run_file.successor.name.Kept();
    run_file.state = RunFile::State::Backed;
  }

  void UndoReplacement(size_t file) noexcept override {
    RunFile& run_file = *files_[file];
    if (run_file.state == RunFile::State::Backed) {
      if (MoveFileExA(run_file.backup.Path().c_str(), run_file.path.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        run_file.backup.Kept();  // the old file has its own name again
      }
    } else if (run_file.state == RunFile::State::Created) {
      DeleteFileA(run_file.path.c_str());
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
  const std::string& BackupName(const RunFile& run_file) {
    const std::string directory = windows::DirectoryOf(run_file.path);
    last_backup_ = directory + SuccessorName(run_file.path.substr(directory.size()),
                                             NextSuccessorDigits(digits_));
    return last_backup_;
  }

  // Whether no other process has the old file open now, asked by an open that shares nothing,
  // again for up to 100 ms while one has; raises the host's error for any other refusal.
  static bool WaitUntilNoneHasItOpen(const RunFile& run_file) {
    for (int attempt = 0; attempt < kRenameAttempts; ++attempt) {
      if (attempt > 0) Sleep(kRenamePause);
      const HANDLE alone =
          CreateFileA(run_file.path.c_str(), DELETE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      if (alone != INVALID_HANDLE_VALUE) {
        CloseHandle(alone);
        return true;
      }
      if (GetLastError() != ERROR_SHARING_VIOLATION) {
        RaiseHostError(FileAction::AddEntry, run_file.concern, run_file.path,
                       "putting the new file in place");
      }
    }
    return false;
  }

  // Declared first, the turns go last, after every file.
  std::vector<HANDLE> locks_;
  std::vector<std::unique_ptr<RunFile>> files_;
  SuccessorDigits digits_ = SeededDigits();
  std::string last_backup_;
};

}  // namespace

std::unique_ptr<WritingHost> MakeRunHost() { return std::make_unique<RunHost>(); }

}  // namespace yulira::replace
