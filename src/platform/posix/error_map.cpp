#include "platform/error_map.h"

#include <cerrno>

#include "base/run_error.h"

namespace yulira::platform {

int ErrorNumberFor(int host_error, FileAction action) {
  switch (host_error) {
    case ENOENT:
      return action == FileAction::OpenConfiguration ? error::kFileNotFound : error::kPathNotFound;
    case ENOTDIR:
    case ELOOP:
      return error::kPathNotFound;
    case ENAMETOOLONG:
      return error::kBadFileName;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return error::kPathFileAccess;
    case EMFILE:
    case ENFILE:
      return error::kTooManyFiles;
    case ETXTBSY:
    case EBUSY:
    case EAGAIN:
      return error::kPermissionDenied;
    case ENXIO:
    case ENODEV:
      return error::kDeviceUnavailable;
    case ENOSPC:
    case EDQUOT:
      // No room for a new name is a full directory; no room for the data, a full disk.
      return action == FileAction::AddEntry || action == FileAction::FindPath ? error::kTooManyFiles
                                                                              : error::kDiskFull;
    case EFBIG:
      return error::kDiskFull;
    default:
      return action == FileAction::OpenConfiguration ? error::kFileNotFound
                                                     : error::kPathFileAccess;
  }
}

void RaiseHostError(FileAction action) { Raise(ErrorNumberFor(errno, action)); }

}  // namespace yulira::platform
