#include "replace/windows/located_place.h"

#include <windows.h>

#include <optional>
#include <string>

#include "base/run_error.h"
#include "platform/error_map.h"
#include "platform/paths.h"
#include "platform/windows/handles.h"
#include "platform/windows/missing_directory.h"
#include "platform/windows/wide_text.h"
#include "replace/windows/successor_file.h"

namespace yulira::replace::windows {

using namespace platform;
using namespace platform::windows;
namespace {

constexpr std::wstring_view kDevices = L"\\\\.\\";  // \\.\COM1
constexpr std::wstring_view kWhole = L"\\\\?\\";    // \\?\C:\..., as Windows names a final path
constexpr std::wstring_view kWholeUnc = L"\\\\?\\UNC\\";

// A handle for asking which file this is and of what type: no access to the data is asked.
HANDLE QueryHandle(const std::wstring& path) {
  return CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Which file or directory is at the path; none when it cannot be told (no handle could be had).
std::optional<FileIdentity> IdentityAt(const std::wstring& path) {
  const HANDLE handle = QueryHandle(path);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  const FileIdentity identity = IdentityOf(handle);
  CloseHandle(handle);
  if (identity == FileIdentity{}) return std::nullopt;
  return identity;
}

// The file a symbolic link (or a chain of them) leads to, by the path Windows gives the open
// file (\\?\ dropped), where that names another place than `path` (wine shows a Linux link as a
// file, without the reparse point's attribute); `path` itself otherwise, in its own spelling.
std::wstring LinkTarget(const std::wstring& path, HANDLE opened) {
  std::wstring target(MAX_PATH + kWholeUnc.size() + 1, L'\0');
  const DWORD length =
      GetFinalPathNameByHandleW(opened, target.data(), static_cast<DWORD>(target.size()), 0);
  if (length == 0 || length >= target.size()) return path;
  target.resize(length);
  if (target.starts_with(kWholeUnc)) {
    target = L"\\\\" + target.substr(kWholeUnc.size());
  } else if (target.starts_with(kWhole)) {
    target = target.substr(kWhole.size());
  }
  const bool same =
      CompareStringOrdinal(target.c_str(), static_cast<int>(target.size()), path.c_str(),
                           static_cast<int>(path.size()), TRUE) == CSTR_EQUAL;
  return same ? path : target;
}

// NUL takes the bytes and keeps none, as a run writes it; every other device is refused by name,
// before anything opens it (a port may answer, a disk would take the picture as its first
// sectors).
void ReadDevice(DisplayPlace& place, std::wstring_view device) {
  place.exists = true;
  if (CompareStringOrdinal(device.data(), static_cast<int>(device.size()), L"NUL", 3, TRUE) ==
      CSTR_EQUAL) {
    return;
  }
  place.refused_device = "a device (" + Narrowed(device, place.found_path) +
                         "), not a file: of the devices, a run writes only NUL";
}

}  // namespace

LocatedPlace LocatePlace(std::string_view path, Concern concern) {
  LocatedPlace located;
  DisplayPlace& place = located.place;
  place.concern = concern;
  const std::string typed = ResolvePath(path, concern).path;
  std::wstring full = FullPath(typed, concern);
  place.found_path = Narrowed(full, typed);
  if (std::wstring_view(full).starts_with(kDevices)) {
    ReadDevice(place, std::wstring_view(full).substr(kDevices.size()));
    located.path = std::move(full);
    return located;
  }
  if (const HANDLE handle = QueryHandle(full); handle != INVALID_HANDLE_VALUE) {
    const DWORD type = GetFileType(handle);
    // A link is followed to the file it names, which the run replaces: the link stays a link.
    if (type == FILE_TYPE_DISK) full = LinkTarget(full, handle);
    CloseHandle(handle);
    place.found_path = Narrowed(full, typed);
    if (type != FILE_TYPE_DISK) {
      place.exists = true;
      place.refused_device =
          "a device, not a file (a pipe or a port): of the devices, a run writes only NUL";
      located.path = std::move(full);
      return located;
    }
  }
  // The run's new file beside it has a longer name: it must fit as well.
  if (full.size() + kSuccessorLonger > kLongestPath) {
    Raise(error::kBadFileName, concern, place.found_path,
          "its full path is " + std::to_string(full.size()) +
              " characters long, and the run's new file beside it would be " +
              std::to_string(full.size() + kSuccessorLonger) + ", more than the " +
              std::to_string(kLongestPath) + " characters Windows takes");
  }
  const std::wstring directory = DirectoryOf(full);
  place.directory_path = Narrowed(directory, typed);
  place.name = Narrowed(std::wstring_view(full).substr(directory.size()), typed);
  const DWORD directory_attributes = GetFileAttributesW(directory.c_str());
  if (directory_attributes == INVALID_FILE_ATTRIBUTES ||
      !(directory_attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    RaiseMissingDirectory(concern, place.found_path);
  }
  place.directory = IdentityAt(directory);
  located.path = std::move(full);
  const DWORD attributes = GetFileAttributesW(located.path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (GetLastError() != ERROR_FILE_NOT_FOUND) {
      RaiseHostError(FileAction::FindPath, concern, place.found_path);
    }
    return located;
  }
  place.exists = true;
  place.is_directory = attributes & FILE_ATTRIBUTE_DIRECTORY;
  place.is_regular = !place.is_directory;
  // Seen while another run moves it between two names, it has none: never taken for another.
  place.file = IdentityAt(located.path);
  return located;
}

HANDLE OpenOldFile(const LocatedPlace& located, DisplayPlace& place) {
  if (place.exists && !place.is_regular && !place.is_directory) return INVALID_HANDLE_VALUE;
  // Changing its attributes is asked for as well: a file on a read-only volume refuses it.
  const HANDLE file =
      CreateFileW(located.path.c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | READ_CONTROL,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL, nullptr);
  place.exists = file != INVALID_HANDLE_VALUE;
  place.is_regular = place.is_directory = false;
  place.file.reset();
  if (!place.exists) {
    const DWORD reason = GetLastError();
    if (IsNoPathError(reason)) RaiseMissingDirectory(place.concern, place.found_path);
    if (reason != ERROR_FILE_NOT_FOUND) {
      // Windows opens a directory only with backup semantics: found again so.
      const DWORD attributes = GetFileAttributesW(located.path.c_str());
      place.exists = place.is_directory =
          attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      if (place.is_directory) return INVALID_HANDLE_VALUE;
      SetLastError(reason);
      RaiseHostError(FileAction::OpenDisplayFile, place.concern, place.found_path);
    }
    return INVALID_HANDLE_VALUE;
  }
  place.is_regular = GetFileType(file) == FILE_TYPE_DISK;
  const FileIdentity identity = IdentityOf(file);
  if (identity != FileIdentity{}) place.file = identity;
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(file, &info) &&
      (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    CloseHandle(file);
    Raise(error::kPathFileAccess, place.concern, place.found_path,
          "it has the read-only attribute: " + HostErrorText(ERROR_ACCESS_DENIED));
  }
  return file;
}

}  // namespace yulira::replace::windows
