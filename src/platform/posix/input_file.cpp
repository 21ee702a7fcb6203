#include "platform/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/run_error.h"
#include "platform/error_map.h"
#include "platform/posix/path_walk.h"
#include "platform/posix/trust_rules.h"
#include "platform/posix/wide_types.h"

namespace yulira::platform {

InputFile::~InputFile() {
  if (handle_ != kNoHandle) close(static_cast<int>(handle_));
}

size_t InputFile::Read(char* buffer, size_t size) {
  for (;;) {
    const ssize_t count = read(static_cast<int>(handle_), buffer, size);
    if (count >= 0) return static_cast<size_t>(count);
    if (errno != EINTR) RaiseHostError(FileAction::ReadConfiguration, concern_, path_, "reading");
  }
}

FileIdentity InputFile::Identity() const {
  struct stat info;
  if (fstat(static_cast<int>(handle_), &info) != 0) return {};
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

namespace {

// What a file that is not a regular one is, in words.
std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

}  // namespace

InputFile OpenForReading(std::string_view path, Concern concern, ReadPurpose purpose) {
  const posix::WalkedPath found = posix::WalkPath(path, concern);
  if (!found.exists) Raise(error::kFileNotFound, concern, found.found_path, "does not exist");
  // Non-blocking, so that a FIFO named by mistake cannot hang the run before it is refused.
  const int descriptor = openat(found.directory.Get(), found.name.c_str(),
                                O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) RaiseHostError(FileAction::OpenConfiguration, concern, found.found_path);
  InputFile file(descriptor, found.found_path, concern);
  struct stat info;
  if (fstat(descriptor, &info) != 0) {
    RaiseHostError(FileAction::ReadConfiguration, concern, found.found_path);
  }
  if (!S_ISREG(info.st_mode)) {
    Raise(error::kPathFileAccess, concern, found.found_path,
          KindOf(info.st_mode) + ", not a regular file");
  }
  // Root takes its orders only from root, as cron and sudo do: a configuration that another user
  // owns or may write, or could have put in its place, could name any file for root to replace.
  if (purpose == ReadPurpose::Orders && geteuid() == 0) {
    if (!found.replaceable.empty()) {
      Raise(error::kPathFileAccess, concern, found.found_path,
            found.replaceable +
                " could be replaced by another user, and a root run trusts only "
                "root's files");
    }
    const std::string control = posix::WhyControlledByAnotherUser(&info, 0);
    if (!control.empty()) {
      Raise(error::kPathFileAccess, concern, found.found_path,
            control + ", and a root run trusts only root's files");
    }
    const std::string linked = posix::WhyLinkedIntoASharedDirectory(found.directory_status, info);
    if (!linked.empty()) {
      Raise(error::kPathFileAccess, concern, found.found_path,
            linked + ", and a root run trusts only root's files");
    }
  }
  return file;  // O_NONBLOCK changes nothing on a regular file
}

}  // namespace yulira::platform
