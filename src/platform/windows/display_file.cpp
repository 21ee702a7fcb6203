#define _CRT_RAND_S  // rand_s, the system's random numbers, from the C library

#include "platform/display_file.h"

#include <windows.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "platform/display_path_facts.h"
#include "platform/lock_order.h"
#include "platform/native_file.h"
#include "platform/placement_rules.h"
#include "platform/successor_name.h"
#include "platform/windows/display_directory.h"
#include "platform/windows/handles.h"
#include "platform/windows/missing_directory.h"
#include "platform/windows/successor_file.h"
#include "platform/windows/termination.h"

// Display files on Windows: the new contents go into a successor in the same directory, which
// takes the old file's place once every file of the run is written; ReplaceFile keeps the old
// file under a backup name until the run is through, so that a failure can put it back. Two runs
// take turns on a directory, and a run clears there what stopped runs left.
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
  HANDLE file = INVALID_HANDLE_VALUE;
  std::string successor;  // empty when written in place
  std::string backup;
  int removal_slot = -1;
  SuccessorDigits digits;  // for the backup's name
  bool old_file_exists = false;
  FileIdentity identity;  // of the file at the path, when there is one
  Concern concern = Concern::ColourFile;
};

struct DirectoryLocks {
  std::vector<HANDLE> held;
};

namespace {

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

// Locks each display directory once, in the one order of every run, and clears each locked one.
void TakeTurns(const std::vector<std::string>& paths, std::span<const DisplayFileRequest> requests,
               DirectoryLocks& locks) {
  std::vector<std::optional<FileIdentity>> identities;
  for (const std::string& path : paths) {
    // A missing directory has none: opening the file there tells (76).
    identities.push_back(windows::DirectoryIdentity(windows::DirectoryOf(path)));
  }
  for (const DirectoryGroup& group : DirectoriesInLockOrder(identities)) {
    const std::string directory = windows::DirectoryOf(paths[group.files.front()]);
    const std::optional<HANDLE> lock = windows::LockDirectory(
        directory, requests[group.files.front()].concern, paths[group.files.front()]);
    if (!lock) continue;
    locks.held.push_back(*lock);
    std::vector<std::string> names;
    for (const size_t file : group.files) names.push_back(paths[file].substr(directory.size()));
    // Only under the lock: no other run is between its successor and its replacement there.
    windows::ClearLeftBehind(directory, names);
  }
}

OutputFile OpenTarget(std::string path, const DisplayFileRequest& request,
                      SuccessorDigits& digits) {
  DisplayTargetPointer target(new DisplayTarget);
  target->path = std::move(path);
  target->concern = request.concern;
  // Opened without truncating: a read-only file, a directory, or a file another program holds
  // without sharing is refused (75, 70) and left as it is.
  const HANDLE existing = CreateFileA(target->path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  TargetFacts facts;
  facts.exists = existing != INVALID_HANDLE_VALUE;
  if (!facts.exists && windows::IsNoPathError(GetLastError())) {
    windows::RaiseMissingDirectory(target->concern, target->path);
  }
  if (!facts.exists && GetLastError() != ERROR_FILE_NOT_FOUND) {
    RaiseHostError(FileAction::FindPath, target->concern, target->path);
  }
  if (facts.exists) {
    target->file = existing;  // closed with the target from here
    target->identity = IdentityOf(existing);
    facts.regular = GetFileType(existing) == FILE_TYPE_DISK;
  }
  windows::Successor successor;
  if (WantsSuccessor(facts)) successor = windows::CreateSuccessor(target->path, digits);
  target->successor = successor.path;  // removed with the target from here
  target->removal_slot = successor.removal_slot;
  target->digits = digits;
  const std::optional<WriteMode> mode = ChooseWriteMode(
      facts, successor.file != INVALID_HANDLE_VALUE, successor.error == ERROR_ACCESS_DENIED);
  if (!mode) {
    SetLastError(successor.error);
    RaiseHostError(FileAction::AddEntry, target->concern, target->path,
                   "a new file in " + windows::DirectoryOf(target->path));
  }
  target->old_file_exists = facts.exists;
  if (*mode == WriteMode::Replace) {
    if (facts.exists) CloseHandle(existing);
    target->file = successor.file;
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
  windows::ForgetRemoval(target->removal_slot);
  delete target;
}

void ReleaseDirectoryLocks(DirectoryLocks* locks) noexcept {
  for (const HANDLE lock : locks->held) CloseHandle(lock);  // which removes the lock file
  delete locks;
}

DisplayFiles OpenDisplayFiles(std::span<const DisplayFileRequest> requests,
                              const FileIdentity& never_replaced) {
  // Each place found and refused in turn, then the places together, as a check finds them.
  std::vector<DisplayPathFacts> found;
  found.reserve(requests.size());  // the places point into the facts
  std::vector<Placement> places;
  for (const DisplayFileRequest& request : requests) {
    found.push_back(InspectDisplayPath(request.path, request.concern));
    places.push_back(PlacementOf(found.back(), request.concern));
    RefusePlacement(places.back(), never_replaced);
  }
  RefuseSharedTarget(places);
  std::vector<std::string> paths;
  for (const DisplayPathFacts& facts : found) paths.push_back(facts.resolved_path);
  DisplayFiles display;
  display.locks.reset(new DirectoryLocks);
  TakeTurns(paths, requests, *display.locks);
  SuccessorDigits digits = SeededDigits();
  for (size_t index = 0; index < paths.size(); ++index) {
    display.files.push_back(OpenTarget(std::move(paths[index]), requests[index], digits));
    // Again for what was opened: a name may have been pointed elsewhere since it was found.
    const DisplayTarget& opened = display.files.back().Target();
    places[index].exists = opened.old_file_exists;
    places[index].is_directory = false;  // a directory is not opened for writing
    places[index].file = opened.identity;
    RefusePlacement(places[index], never_replaced);
    RefuseSharedTarget(std::span(places).first(index + 1));
  }
  return display;
}

namespace native {

void WriteToSuccessor(DisplayTarget& target, std::string_view bytes) { WriteAll(target, bytes); }

void CloseSuccessor(DisplayTarget& target) {
  if (!FlushFileBuffers(target.file)) RaiseWriteError(target, "flushing to the disk");
  CloseChecked(target);
  windows::SuccessorClosed(target.removal_slot);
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
  } else {
    // Of the run's own pattern, so that a run stopped before it is removed leaves it to be
    // cleared.
    target.backup = windows::DirectoryOf(target.path) +
                    SuccessorName(target.path.substr(windows::DirectoryOf(target.path).size()),
                                  NextSuccessorDigits(target.digits));
    if (!ReplaceFileA(target.path.c_str(), target.successor.c_str(), target.backup.c_str(),
                      REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
      RaiseHostError(FileAction::AddEntry, target.concern, target.path,
                     "putting the new file in place");
    }
    target.state = State::Backed;
  }
  windows::ForgetRemoval(target.removal_slot);
  target.removal_slot = -1;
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
