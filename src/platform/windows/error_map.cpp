#include "platform/error_map.h"

#include <windows.h>

#include "base/run_error.h"

namespace yulira::platform {

int ErrorNumberFor(int host_error, FileAction action) {
  switch (static_cast<DWORD>(host_error)) {
    case ERROR_FILE_NOT_FOUND:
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
      return error::kPermissionDenied;
    case ERROR_INVALID_DRIVE:
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
      return error::kDeviceUnavailable;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return action == FileAction::AddEntry || action == FileAction::FindPath ? error::kTooManyFiles
                                                                              : error::kDiskFull;
    default:
      return action == FileAction::OpenConfiguration ? error::kFileNotFound
                                                     : error::kPathFileAccess;
  }
}

void RaiseHostError(FileAction action) {
  Raise(ErrorNumberFor(static_cast<int>(GetLastError()), action));
}

}  // namespace yulira::platform
