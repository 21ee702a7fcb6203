#pragma once

#include <windows.h>

#include <string>

// The one rename that puts a display file's successor over the old file: the name is never
// missing, before or after.
namespace yulira::replace::windows {

struct RenameOutcome {
  bool done = false;
  bool held_open = false;      // a reader of the old file kept it from being renamed over
  bool posix_offered = false;  // the volume took the POSIX-semantics rename (or refused it)
  DWORD error = 0;             // why not, when not done
};

// Renames `from` over `to`. With POSIX semantics where the volume offers them (NTFS on
// Windows 10 1709 and later): a reader that shares deletion keeps the old file open, without a
// name, and the new file has the name at once. Elsewhere, as MoveFileEx does, which Windows
// refuses while anyone has the old file open.
RenameOutcome RenameOver(const std::wstring& from, const std::wstring& to);

// Whether Windows refused an open or a rename because another process has the file open.
inline bool IsHeldOpen(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
         error == ERROR_LOCK_VIOLATION;
}

}  // namespace yulira::replace::windows
