#pragma once

// The run's error numbers for the operating system's reasons, in one place per host.
namespace yulira::platform {

// What was being done when the operating system refused: the same reason can mean different
// things (no space when creating a name is a full directory, when writing a full disk).
enum class FileAction { OpenForReading, Create, Write, Close };

// The error number for the host's error code (errno, or GetLastError on Windows) met during the
// given action.
int ErrorNumberFor(int host_error, FileAction action);

}  // namespace yulira::platform
