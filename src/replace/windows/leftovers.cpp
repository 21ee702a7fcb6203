/*
 * Lists a directory once, compares each entry that is not a directory with the display files'
 * names, and deletes a match through a handle that shares the file with nobody. Nothing is
 * reported: what cannot be listed or opened stays.
 */
#include "replace/windows/leftovers.h"

#include <windows.h>

#include "platform/windows/handles.h"
#include "platform/windows/wide_text.h"
#include "replace/successor_name.h"

namespace yulira::replace::windows {

using namespace platform;
using namespace platform::windows;
namespace {

// Opened unshared: a successor a running run holds refuses the open and stays.
void RemoveIfLeftBehind(const std::wstring& path) {
  // A link is opened itself, not its target, so the attribute test below sees it and leaves both
  // alone.
  const HANDLE file =
      CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, 0, nullptr,
                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  BY_HANDLE_FILE_INFORMATION info;
  const DWORD not_regular = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  if (GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
      (info.dwFileAttributes & not_regular) == 0) {
    // Windows refuses to delete a read-only file, so the attribute goes first, through the same
    // handle.
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
      FILE_BASIC_INFO basic = {};  // times of 0 change nothing
      basic.FileAttributes = info.dwFileAttributes & ~DWORD{FILE_ATTRIBUTE_READONLY};
      // Read-only with archive (0x21) leaves 0x20; read-only alone (0x01) leaves 0, which would
      // change nothing, so NORMAL is set instead.
      if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
      SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic);
    }
    MarkForDeletion(file);
  }
  CloseHandle(file);
}

}  // namespace

void ClearLeftBehind(const std::wstring& directory, const std::vector<std::string>& names) {
  WIN32_FIND_DATAW found;
  const HANDLE listing = FindFirstFileW((directory + L"*").c_str(), &found);
  if (listing == INVALID_HANDLE_VALUE) return;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    const std::string entry = Utf8Of(found.cFileName);
    for (const std::string& name : names) {
      if (IsSuccessorNameIgnoringCase(entry, name)) {
        RemoveIfLeftBehind(directory + found.cFileName);
        // One match is enough: the entry is already dealt with.
        break;
      }
    }
  } while (FindNextFileW(listing, &found));
  FindClose(listing);
}

}  // namespace yulira::replace::windows
