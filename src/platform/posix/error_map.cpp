#include "platform/error_map.h"

#include <cerrno>
#include <cstring>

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
      return error::kFileInUse;
    case ENXIO:
    case ENODEV:
      return error::kDeviceUnavailable;
    case ENOSPC:
    case EDQUOT:
      return NoRoomErrorNumber(action);
    case EFBIG:
      return error::kDiskFull;
    default:
      return action == FileAction::OpenConfiguration ? error::kFileNotFound
                                                     : error::kPathFileAccess;
  }
}

std::string HostErrorText(int host_error) { return std::strerror(host_error); }

std::string ReadOnlyFileSystemText() { return HostErrorText(EROFS); }

void RaiseHostError(FileAction action, Concern concern, std::string path, std::string_view where) {
  const int host_error = errno;
  std::string reason = where.empty() ? std::string() : std::string(where) + ": ";
  Raise(ErrorNumberFor(host_error, action), concern, std::move(path),
        reason + HostErrorText(host_error));
}

}  // namespace yulira::platform
