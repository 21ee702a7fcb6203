/*
 * Translates errno values into the run's own error numbers and texts, and raises them. The number
 * can depend on the action: ENOENT is kFileNotFound when opening a configuration and kPathNotFound
 * otherwise. A separate check reads the mount table to tell whether a file system is read-only as
 * a whole.
 */
#include "platform/error_map.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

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

// The file system's own options in /proc/self/mountinfo (those of its superblock, after " - TYPE
// SOURCE") say "ro"; a mount made read-only alone keeps them "rw".
bool FileSystemReadOnlyForAll(std::string path) {
  struct stat status {};
  // A path that cannot be examined is judged by its nearest ancestor that can: "a/b" is tried,
  // then "a", then "."; "/x" falls back to "/".
  while (stat(path.c_str(), &status) != 0) {
    if (path == "." || path == "/") return false;
    const size_t slash = path.find_last_of('/');
    path = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  }
  std::FILE* mounts = std::fopen("/proc/self/mountinfo", "re");
  if (mounts == nullptr) return false;
  const std::string device =
      std::to_string(major(status.st_dev)) + ":" + std::to_string(minor(status.st_dev));
  bool read_only = false;
  char* line = nullptr;
  size_t capacity = 0;
  // "ID PARENT MAJOR:MINOR ROOT MOUNT-POINT OPTIONS [FIELDS...] - TYPE SOURCE SUPER-OPTIONS"
  while (getline(&line, &capacity, mounts) > 0) {
    const std::string_view entry(line);
    // Skips two fields: in "29 1 8:2 / ..." the second space is at 4, so the device starts at 5.
    const size_t device_at = entry.find(' ', entry.find(' ') + 1) + 1;
    // The space after the number keeps 8:1 from matching 8:10.
    if (entry.substr(device_at, device.size() + 1) != device + " ") continue;
    const size_t options_at = entry.rfind(' ') + 1;
    const std::string_view options = entry.substr(options_at);
    // Matches the whole option, so that one merely beginning with "ro" does not count.
    read_only = options.starts_with("ro,") || options.starts_with("ro\n") || options == "ro";
    break;
  }
  // getline allocates this buffer with malloc and reuses it for each line.
  std::free(line);
  std::fclose(mounts);
  return read_only;
}

void RaiseHostError(FileAction action, Concern concern, std::string path, std::string_view where) {
  // Saved first, since building the strings below may change errno; callers must reach this with
  // the failed call's errno intact.
  const int host_error = errno;
  std::string reason = where.empty() ? std::string() : std::string(where) + ": ";
  Raise(ErrorNumberFor(host_error, action), concern, std::move(path),
        reason + HostErrorText(host_error));
}

}  // namespace yulira::platform
