#pragma once

#include <windows.h>

#include <string>

#include "base/run_error.h"

// What the run says when Windows finds no path to a file: the directory on the way that is
// missing, or is a file, named as the path names it (as the POSIX walk names the component).
namespace yulira::platform::windows {

// Whether Windows refused to open a file because it found no path to it (a directory missing
// or a file, a network path not found).
inline bool IsNoPathError(DWORD error) {
  return error == ERROR_PATH_NOT_FOUND || error == ERROR_BAD_NETPATH || error == ERROR_DIRECTORY;
}

// Raises 76 about `path` (the path as the run names it: typed, or in full) for the first
// directory on the way to its last name that does not exist or is not a directory. When every
// directory is there (another process made it meanwhile), the host's last error is raised as
// the system gave it.
[[noreturn]] void RaiseMissingDirectory(Concern concern, const std::string& path);

}  // namespace yulira::platform::windows
