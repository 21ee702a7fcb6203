#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "base/run_error.h"
#include "platform/paths.h"

// How runs take turns on a display directory: by a lock file made new and held unshared.
namespace yulira::replace::windows {

// Takes the directory's turn: its lock file, made new and held unshared until the handle
// closes, which removes it (as does the end of the process, however it ends). None when the
// directory takes no new file. Raises 70 about `file` (the display file there) when another
// process keeps it beyond 10 s.
std::optional<HANDLE> TakeRunLock(const std::string& directory, Concern concern,
                                  const std::string& file);

// What would keep a run from its turn on the directory now, tried without waiting and without
// making anything: the process that holds its lock file; empty when nothing would.
std::string RunLockObstacle(const std::string& directory);

}  // namespace yulira::replace::windows
