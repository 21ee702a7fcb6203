/*
 * Turns a Windows error code into what the run reports: a number from `error::` and an English
 * sentence. RaiseHostError joins the two for a Windows call that has just failed, reading the
 * thread's last error, so it must run before another call can change that. The number can depend
 * on the action under way, the sentence depends on the code alone.
 */
#include "platform/error_map.h"

#include <windows.h>

#include "base/run_error.h"

namespace yulira::platform {

// Both switches list the same codes. One added only here would still be reported in
// HostErrorText's fallback words.
int ErrorNumberFor(int host_error, FileAction action) {
  switch (static_cast<DWORD>(host_error)) {
    case ERROR_FILE_NOT_FOUND:
      // A missing configuration is a file not found; for every other action the same code counts
      // as a path not found.
      return action == FileAction::OpenConfiguration ? error::kFileNotFound : error::kPathNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_DIRECTORY:
      return error::kPathNotFound;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return error::kBadFileName;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return error::kPathFileAccess;
    case ERROR_TOO_MANY_OPEN_FILES:
      return error::kTooManyFiles;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return error::kFileInUse;
    case ERROR_INVALID_DRIVE:
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
      return error::kDeviceUnavailable;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      // A full disk has no fixed number here: the action decides it.
      return NoRoomErrorNumber(action);
    default:
      // An unlisted code still gets a number: code 6 while writing gives kPathFileAccess, with the
      // text "Windows error 6".
      return action == FileAction::OpenConfiguration ? error::kFileNotFound
                                                     : error::kPathFileAccess;
  }
}

// Fixed sentences, so the report does not change with the language Windows is set to.
std::string HostErrorText(int host_error) {
  switch (static_cast<DWORD>(host_error)) {
    case ERROR_FILE_NOT_FOUND:
      return "The system cannot find the file specified.";
    case ERROR_PATH_NOT_FOUND:
      return "The system cannot find the path specified.";
    case ERROR_BAD_NETPATH:
      return "The network path was not found.";
    case ERROR_DIRECTORY:
      return "The directory name is invalid.";
    case ERROR_INVALID_NAME:
      return "The filename, directory name, or volume label syntax is incorrect.";
    case ERROR_BAD_PATHNAME:
      return "The specified path is invalid.";
    case ERROR_FILENAME_EXCED_RANGE:
      return "The filename or extension is too long.";
    case ERROR_ACCESS_DENIED:
      return "Access is denied.";
    case ERROR_WRITE_PROTECT:
      return "The media is write protected.";
    case ERROR_TOO_MANY_OPEN_FILES:
      return "The system cannot open the file.";
    case ERROR_SHARING_VIOLATION:
      return "The process cannot access the file because it is being used by another process.";
    case ERROR_LOCK_VIOLATION:
      return "The process cannot access the file because another process has locked a portion "
             "of the file.";
    case ERROR_INVALID_DRIVE:
      return "The system cannot find the drive specified.";
    case ERROR_NOT_READY:
      return "The device is not ready.";
    case ERROR_DEV_NOT_EXIST:
      return "The specified network resource or device is no longer "
             "available.";
    case ERROR_DISK_FULL:
      return "There is not enough space on the disk.";
    case ERROR_HANDLE_DISK_FULL:
      return "The disk is full.";
    default:
      return "Windows error " + std::to_string(host_error);
  }
}

// For a caller that has no failed call to report: the same words as a write refused with
// ERROR_WRITE_PROTECT.
std::string ReadOnlyFileSystemText() { return HostErrorText(ERROR_WRITE_PROTECT); }

// Windows gives every program the same view of a volume: nothing to tell apart, nothing said.
bool FileSystemReadOnlyForAll(std::string) { return false; }

void RaiseHostError(FileAction action, Concern concern, std::string path, std::string_view where) {
  // Read before any string is built, since an allocation may change the last error. A caller that
  // makes other calls after the failure puts the code back with SetLastError first.
  const int host_error = static_cast<int>(GetLastError());
  // With `where` "writing" and a full disk the reason reads "writing: There is not enough space on
  // the disk."; an empty `where` adds no prefix.
  std::string reason = where.empty() ? std::string() : std::string(where) + ": ";
  Raise(ErrorNumberFor(host_error, action), concern, std::move(path),
        reason + HostErrorText(host_error));
}

}  // namespace yulira::platform
