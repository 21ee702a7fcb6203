#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "platform/paths.h"

// A run's hold on a display directory, and the clearing of what stopped runs left there.
namespace yulira::platform::windows {

// Which directory `directory` (ending in its separator) is; none when it cannot be opened.
std::optional<FileIdentity> DirectoryIdentity(const std::string& directory);

// Takes the directory's turn: its lock file, made new and held unshared until the handle
// closes, which removes it (as does the end of the process, however it ends). None when the
// directory takes no new file. Raises 70 about `file` (the display file there) when another
// process keeps it beyond 10 s.
std::optional<HANDLE> LockDirectory(const std::string& directory, Concern concern,
                                    const std::string& file);

// What would keep a run from its turn on the directory now, tried without waiting and without
// making anything: the process that holds its lock file; empty when nothing would.
std::string TurnObstacle(const std::string& directory);

// Removes from the directory every successor of the display files `names` that a stopped run
// left: regular files of that name that no running run holds.
void ClearLeftBehind(const std::string& directory, const std::vector<std::string>& names);

}  // namespace yulira::platform::windows
