#pragma once

// The run's error numbers for the operating system's reasons, in one place per host.
namespace yulira::platform {

// What was being done when the operating system refused, named for the numbers it selects: the
// same reason can mean different things (no space for a new name is a full directory, for data
// a full disk).
enum class FileAction {
  OpenConfiguration,  // a missing file, or any refusal without a number of its own: 53
  ReadConfiguration,  // a failing read (a bad disk): 75, no access
  FindPath,           // a path's directories and the display file there: a missing name is 76,
                      // no room (for a name) 67
  AddEntry,           // a new name in a directory (a new file, a rename): no room is 67
  WriteData,          // a display file's bytes, flushed and closed: no room is 61, a full disk
};

// The error number for the host's error code (errno, or GetLastError on Windows) met during the
// given action.
int ErrorNumberFor(int host_error, FileAction action);

// Raises the run's error for the host's last error (errno, or GetLastError on Windows).
[[noreturn]] void RaiseHostError(FileAction action);

}  // namespace yulira::platform
