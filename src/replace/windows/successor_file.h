#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/windows/termination.h"
#include "replace/successor_name.h"

// Making a display file's successor on Windows.
namespace yulira::replace::windows {

using platform::windows::NotedFile;

struct Successor {
  NotedFile name;  // not noted when none was made
  HANDLE file = INVALID_HANDLE_VALUE;
  DWORD error = 0;  // why, when none was made
};

// A new file under an unused name beside the display file at `path` (a full path), the names
// taken from `digits` in turn; a file of a name already there is never opened. It is held
// unshared, so that no other run takes it for one left behind, and noted for removal on a stop.
Successor CreateSuccessor(const std::wstring& path, SuccessorDigits& digits);

// A successor's name (or an old file's second name) beside the display file at `path`: the
// name of successor_name.h, in the directory of `path`.
std::wstring SuccessorPath(const std::wstring& path, SuccessorDigits& digits);

// The directory part of a full path, with its final separator.
std::string DirectoryOf(const std::string& path);
std::wstring DirectoryOf(const std::wstring& path);

}  // namespace yulira::replace::windows
