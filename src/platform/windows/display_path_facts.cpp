#include "platform/display_path_facts.h"

#include <windows.h>

#include <string>

#include "base/run_error.h"
#include "platform/error_map.h"
#include "platform/paths.h"
#include "platform/windows/display_directory.h"
#include "platform/windows/handles.h"
#include "platform/windows/missing_directory.h"

// Windows finds the names itself; what is there is learnt from its attributes and from a handle
// opened without any access right, which neither reads nor writes. Whether the directory takes
// new files is not known before a file is created there: its existence is taken for it.
namespace yulira::platform {
namespace {

// A handle for asking which file this is and of what type: no access to the data is asked.
HANDLE QueryHandle(const std::string& path) {
  return CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

DisplayPathFacts InspectDisplayPath(std::string_view path, Concern concern) {
  DisplayPathFacts facts;
  facts.resolved_path = windows::FullPath(ResolvePath(path, concern).path, concern);
  facts.found_path = facts.resolved_path;
  const size_t separator = facts.resolved_path.find_last_of("\\/");
  const std::string directory = facts.resolved_path.substr(0, separator + 1);
  facts.name = facts.resolved_path.substr(separator + 1);
  if (const HANDLE handle = QueryHandle(facts.resolved_path); handle != INVALID_HANDLE_VALUE) {
    facts.exists = true;
    facts.file = windows::IdentityOf(handle);
    const bool device = GetFileType(handle) != FILE_TYPE_DISK;
    CloseHandle(handle);
    if (device) return facts;  // NUL, CON: written in place
  }
  const DWORD directory_attributes = GetFileAttributesA(directory.c_str());
  if (directory_attributes == INVALID_FILE_ATTRIBUTES ||
      !(directory_attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    windows::RaiseMissingDirectory(concern, facts.found_path);
  }
  if (const HANDLE handle = QueryHandle(directory); handle != INVALID_HANDLE_VALUE) {
    facts.directory = windows::IdentityOf(handle);
    CloseHandle(handle);
  }
  facts.turn_obstacle = windows::TurnObstacle(directory);
  const DWORD attributes = GetFileAttributesA(facts.resolved_path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (GetLastError() != ERROR_FILE_NOT_FOUND) {
      RaiseHostError(FileAction::FindPath, concern, facts.found_path);
    }
    facts.exists = false;
    return facts;
  }
  facts.exists = true;
  facts.is_directory = attributes & FILE_ATTRIBUTE_DIRECTORY;
  facts.is_regular_file = !facts.is_directory;
  if (facts.is_directory || (attributes & FILE_ATTRIBUTE_READONLY)) {
    facts.file_write_refusal = error::kPathFileAccess;
    // A read-only file refuses the run's open for writing: the system's words for that.
    facts.file_write_reason =
        facts.is_directory ? "names a directory, not a file" : HostErrorText(ERROR_ACCESS_DENIED);
  }
  return facts;
}

}  // namespace yulira::platform
