#pragma once

#include <string>
#include <string_view>

#include "base/run_error.h"

// The run's error numbers for the operating system's reasons, in one place per host.
namespace yulira::platform {

// What was being done when the operating system refused, named for the numbers it selects: the
// same reason can mean different things (no space for a new name is a full directory, for data
// a full disk).
enum class FileAction {
  OpenConfiguration,  // a missing file, or any refusal without a number of its own: 53
  ReadConfiguration,  // a failing read (a bad disk): 75, no access
  FindPath,           // a path's directories: a missing name is 76, no room (for a name) 67
  OpenDisplayFile,    // the display file there, opened for writing: as FindPath
  AddEntry,           // a new name in a directory (a new file, a rename): no room is 67
  WriteData,          // a display file's bytes, flushed and closed: no room is 61, a full disk
};

// The error number for no room on the volume during the given action, on every host: no room
// for a new name is a full directory (67), no room for the data a full disk (61).
int NoRoomErrorNumber(FileAction action);

// The error number for the host's error code (errno, or GetLastError on Windows) met during the
// given action.
int ErrorNumberFor(int host_error, FileAction action);

// The host's own words for its error code: strerror's on POSIX; on Windows a fixed English text
// per code (the system's messages follow the machine's language).
std::string HostErrorText(int host_error);

// The host's words for a file system mounted read-only (a systemd unit's ProtectSystem= makes
// one of all but its ReadWritePaths=), as HostErrorText gives them.
std::string ReadOnlyFileSystemText();

// Whether the file system that holds the path (or the nearest directory above it that exists) is
// mounted read-only for every process, not only in the run's own view of the mounts (a systemd
// unit's ProtectSystem=, or a read-only bind mount, which are not told apart).
bool FileSystemReadOnlyForAll(std::string path);

// Raises the run's error for the host's last error (errno, or GetLastError on Windows), about the
// path, with the host's words as the reason; `where` (a component short of the whole path, or
// the step that failed) goes before them.
[[noreturn]] void RaiseHostError(FileAction action, Concern concern, std::string path,
                                 std::string_view where = {});

}  // namespace yulira::platform
