#include "platform/display_file.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "base/run_error.h"
#include "platform/native_file.h"
#include "platform/successor_name.h"
#include "platform/windows/handles.h"

// Display files on Windows: the new contents go into a successor in the same directory, which
// takes the old file's place once every file of the run is written; ReplaceFile keeps the old
// file under a backup name until the run is through, so that a failure can put it back.
namespace yulira::platform {

using windows::AsHandle;
using windows::AsNative;
using windows::IdentityOf;

// A display file on this host. Its state, in `state`:
//
//   Open      the successor (or, in place, the file itself) is open and takes bytes
//   Closed    the successor is on the disk and closed, waiting to take the old file's place
//   Backed    the successor is at the path; the old file is under `backup`
//   Created   the successor is at the path, where no file was
//   Done      nothing is left to do or to remove
//
// Deleted while Open or Closed, the successor is removed: the old file stays as it was.
struct DisplayTarget {
  enum class State { Open, Closed, Backed, Created, Done };
  State state = State::Open;
  std::string path;  // the full path
  Concern concern = Concern::ColourFile;
  HANDLE file = INVALID_HANDLE_VALUE;
  std::string successor;  // empty when written in place
  std::string backup;
  bool old_file_exists = false;
  FileIdentity identity;  // of the file at the path, when there is one
};

// Runs on Windows do not take turns: the board's event scheduler starts one at a time.
struct DirectoryLocks {};

namespace {

std::string DirectoryOf(const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? "" : path.substr(0, separator + 1);
}

// A name beside the display file that nothing has yet: ".NAME." and 12 hex digits.
std::string UnusedNameBeside(const std::string& path, unsigned attempt) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%08lx%04x", GetCurrentProcessId() ^ GetTickCount(),
                attempt & 0xffff);
  const std::string directory = DirectoryOf(path);
  return directory + SuccessorName(path.substr(directory.size()), digits);
}

// A new file under an unused name beside the target; an existing file of that name is never
// opened.
HANDLE CreateSuccessor(const std::string& path, std::string& name) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    name = UnusedNameBeside(path, attempt);
    const HANDLE handle = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) {
      if (handle == INVALID_HANDLE_VALUE) name.clear();
      return handle;
    }
  }
  name.clear();
  return INVALID_HANDLE_VALUE;
}

OutputFile OpenTarget(std::string path, const DisplayFileRequest& request,
                      const FileIdentity& never_replaced) {
  DisplayTargetPointer target(new DisplayTarget);
  target->path = std::move(path);
  target->concern = request.concern;
  // Opened without truncating: a read-only file, a directory, or a file another program holds
  // without sharing is refused (75, 70) and left as it is.
  const HANDLE existing = CreateFileA(target->path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  TargetFacts facts;
  facts.exists = existing != INVALID_HANDLE_VALUE;
  if (!facts.exists && GetLastError() != ERROR_FILE_NOT_FOUND) {
    RaiseHostError(FileAction::FindPath, target->concern, target->path);
  }
  if (facts.exists) {
    target->file = existing;  // closed with the target from here
    target->identity = IdentityOf(existing);
    if (target->identity == never_replaced) {
      Raise(error::kFileAlreadyOpen, target->concern, target->path,
            "is the configuration file itself");
    }
    facts.regular = GetFileType(existing) == FILE_TYPE_DISK;
  }
  HANDLE successor = INVALID_HANDLE_VALUE;
  DWORD reason = 0;
  if (WantsSuccessor(facts)) {
    successor = CreateSuccessor(target->path, target->successor);
    reason = GetLastError();
  }
  const std::optional<WriteMode> mode =
      ChooseWriteMode(facts, successor != INVALID_HANDLE_VALUE, reason == ERROR_ACCESS_DENIED);
  if (!mode) {
    SetLastError(reason);
    RaiseHostError(FileAction::AddEntry, target->concern, target->path,
                   "a new file in " + DirectoryOf(target->path));
  }
  target->old_file_exists = facts.exists;
  if (*mode == WriteMode::Replace) {
    if (facts.exists) CloseHandle(existing);
    target->file = successor;
  }
  return OutputFile(*mode, request.buffer_size, std::move(target));
}

[[noreturn]] void RaiseWriteError(const DisplayTarget& target, std::string_view doing) {
  RaiseHostError(FileAction::WriteData, target.concern, target.path, doing);
}

void WriteAll(DisplayTarget& target, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD count = 0;
    if (!WriteFile(target.file, bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr)) {
      RaiseWriteError(target, "writing");
    }
    bytes.remove_prefix(count);
  }
}

void CloseChecked(DisplayTarget& target) {
  const HANDLE file = target.file;
  target.file = INVALID_HANDLE_VALUE;
  if (!CloseHandle(file)) RaiseWriteError(target, "closing");
}

}  // namespace

void DeleteDisplayTarget(DisplayTarget* target) noexcept {
  using State = DisplayTarget::State;
  if (target->file != INVALID_HANDLE_VALUE) CloseHandle(target->file);
  if ((target->state == State::Open || target->state == State::Closed) &&
      !target->successor.empty()) {
    DeleteFileA(target->successor.c_str());
  }
  delete target;
}

void ReleaseDirectoryLocks(DirectoryLocks* locks) noexcept { delete locks; }

DisplayFiles OpenDisplayFiles(std::span<const DisplayFileRequest> requests,
                              const FileIdentity& never_replaced) {
  // One file by two names: the same full path in any case, or the same file found open.
  std::vector<std::string> paths;
  for (const DisplayFileRequest& request : requests) {
    paths.push_back(
        windows::FullPath(ResolvePath(request.path, request.concern).path, request.concern));
    for (size_t other = 0; other + 1 < paths.size(); ++other) {
      if (base::SameIgnoringCase(paths[other], paths.back())) {
        Raise(error::kFileAlreadyOpen, request.concern, paths.back(),
              "both ANSI paths name one file");
      }
    }
  }
  DisplayFiles display;
  display.locks.reset(new DirectoryLocks);
  for (size_t index = 0; index < paths.size(); ++index) {
    display.files.push_back(OpenTarget(std::move(paths[index]), requests[index], never_replaced));
    const DisplayTarget& opened = display.files.back().Target();
    for (size_t other = 0; other < index; ++other) {
      const DisplayTarget& earlier = display.files[other].Target();
      if (opened.old_file_exists && earlier.old_file_exists &&
          opened.identity == earlier.identity) {
        Raise(error::kFileAlreadyOpen, opened.concern, opened.path,
              "both ANSI paths name one file");
      }
    }
  }
  return display;
}

namespace native {

void WriteToSuccessor(DisplayTarget& target, std::string_view bytes) { WriteAll(target, bytes); }

void CloseSuccessor(DisplayTarget& target) {
  if (!FlushFileBuffers(target.file)) RaiseWriteError(target, "flushing to the disk");
  CloseChecked(target);
  target.state = DisplayTarget::State::Closed;
}

void WriteInPlace(DisplayTarget& target, std::string_view contents, WriteMode mode) {
  if (mode == WriteMode::Overwrite &&
      SetFilePointer(target.file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
    RaiseWriteError(target, "going to its start");
  }
  WriteAll(target, contents);
  // Cut only after the new bytes are in: a reader never finds the file empty.
  if (mode == WriteMode::Overwrite && !SetEndOfFile(target.file)) {
    RaiseWriteError(target, "cutting it to its new length");
  }
  CloseChecked(target);
  target.state = DisplayTarget::State::Done;
}

void ReplaceOldFile(DisplayTarget& target) {
  using State = DisplayTarget::State;
  if (!target.old_file_exists) {
    if (!MoveFileExA(target.successor.c_str(), target.path.c_str(), MOVEFILE_WRITE_THROUGH)) {
      RaiseHostError(FileAction::AddEntry, target.concern, target.path,
                     "putting the new file in place");
    }
    target.state = State::Created;
    return;
  }
  target.backup = UnusedNameBeside(target.path, 0xffff);
  if (!ReplaceFileA(target.path.c_str(), target.successor.c_str(), target.backup.c_str(),
                    REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
    RaiseHostError(FileAction::AddEntry, target.concern, target.path,
                   "putting the new file in place");
  }
  target.state = State::Backed;
}

void UndoReplacement(DisplayTarget& target) noexcept {
  using State = DisplayTarget::State;
  if (target.state == State::Backed) {
    MoveFileExA(target.backup.c_str(), target.path.c_str(),
                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  } else if (target.state == State::Created) {
    DeleteFileA(target.path.c_str());
  }
  target.state = State::Done;
}

void RemoveOldFile(DisplayTarget& target) noexcept {
  if (target.state == DisplayTarget::State::Backed) DeleteFileA(target.backup.c_str());
  target.state = DisplayTarget::State::Done;
}

}  // namespace native
}  // namespace yulira::platform
