#include "replace/windows/located_place.h"

#include <windows.h>

#include <optional>
#include <string>

#include "base/run_error.h"
#include "platform/error_map.h"
#include "platform/paths.h"
#include "platform/windows/handles.h"
#include "platform/windows/missing_directory.h"
#include "replace/windows/successor_file.h"

namespace yulira::replace::windows {

using namespace platform;
using namespace platform::windows;
namespace {

// A handle for asking which file this is and of what type: no access to the data is asked.
HANDLE QueryHandle(const std::string& path) {
  return CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Which file or directory is at the path; none when it cannot be told (no handle could be had).
std::optional<FileIdentity> IdentityAt(const std::string& path) {
  const HANDLE handle = QueryHandle(path);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  const FileIdentity identity = IdentityOf(handle);
  CloseHandle(handle);
  if (identity == FileIdentity{}) return std::nullopt;
  return identity;
}

}  // namespace

DisplayPlace LocatePlace(std::string_view path, Concern concern) {
  DisplayPlace place;
  place.concern = concern;
  place.found_path = FullPath(ResolvePath(path, concern).path, concern);
  const std::string directory = DirectoryOf(place.found_path);
  place.directory_path = directory;
  place.name = place.found_path.substr(directory.size());
  if (const HANDLE handle = QueryHandle(place.found_path); handle != INVALID_HANDLE_VALUE) {
    const bool device = GetFileType(handle) != FILE_TYPE_DISK;
    if (device) {
      // NUL, CON: written in place.
      place.exists = true;
      CloseHandle(handle);
      place.file = IdentityAt(place.found_path);
      return place;
    }
    CloseHandle(handle);
  }
  const DWORD directory_attributes = GetFileAttributesA(directory.c_str());
  if (directory_attributes == INVALID_FILE_ATTRIBUTES ||
      !(directory_attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    RaiseMissingDirectory(concern, place.found_path);
  }
  place.directory = IdentityAt(directory);
  const DWORD attributes = GetFileAttributesA(place.found_path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (GetLastError() != ERROR_FILE_NOT_FOUND) {
      RaiseHostError(FileAction::FindPath, concern, place.found_path);
    }
    return place;
  }
  place.exists = true;
  place.is_directory = attributes & FILE_ATTRIBUTE_DIRECTORY;
  place.is_regular = !place.is_directory;
  // Seen while another run moves it between two names, it has none: never taken for another.
  place.file = IdentityAt(place.found_path);
  return place;
}

}  // namespace yulira::replace::windows
