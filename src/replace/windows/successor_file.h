#pragma once

#include <windows.h>

#include <string>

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
Successor CreateSuccessor(const std::string& path, SuccessorDigits& digits);

// The directory part of a full path, with its final separator.
std::string DirectoryOf(const std::string& path);

}  // namespace yulira::replace::windows
