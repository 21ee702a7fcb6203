#include "replace/windows/leftovers.h"

#include <windows.h>

#include "platform/windows/handles.h"
#include "replace/successor_name.h"

namespace yulira::replace::windows {

using namespace platform;
using namespace platform::windows;
namespace {

// Opened unshared: a successor a running run holds refuses the open and stays.
void RemoveIfLeftBehind(const std::string& path) {
  const HANDLE file = CreateFileA(path.c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  BY_HANDLE_FILE_INFORMATION info;
  const DWORD not_regular = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  if (GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
      (info.dwFileAttributes & not_regular) == 0) {
    MarkForDeletion(file);
  }
  CloseHandle(file);
}

}  // namespace

void ClearLeftBehind(const std::string& directory, const std::vector<std::string>& names) {
  WIN32_FIND_DATAA found;
  const HANDLE listing = FindFirstFileA((directory + "*").c_str(), &found);
  if (listing == INVALID_HANDLE_VALUE) return;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    for (const std::string& name : names) {
      if (IsSuccessorNameIgnoringCase(found.cFileName, name)) {
        RemoveIfLeftBehind(directory + found.cFileName);
        break;
      }
    }
  } while (FindNextFileA(listing, &found));
  FindClose(listing);
}

}  // namespace yulira::replace::windows
