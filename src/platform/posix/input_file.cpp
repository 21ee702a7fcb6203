#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "base/run_error.h"
#include "platform/files.h"
#include "platform/posix/wide_types.h"

namespace yulira::platform {

InputFile::~InputFile() {
  if (handle_ != kNoHandle) close(static_cast<int>(handle_));
}

size_t InputFile::Read(char* buffer, size_t size) {
  for (;;) {
    const ssize_t count = read(static_cast<int>(handle_), buffer, size);
    if (count >= 0) return static_cast<size_t>(count);
    if (errno != EINTR) throw RunError(ErrorNumberFor(errno, FileAction::OpenForReading));
  }
}

FileIdentity InputFile::Identity() const {
  struct stat info;
  if (fstat(static_cast<int>(handle_), &info) != 0) return {};
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

InputFile OpenForReading(std::string_view path) {
  const ResolvedPath found = ResolvePath(path);
  if (!found.exists) throw RunError(error::kFileNotFound);
  // Non-blocking, so that a FIFO named by mistake cannot hang the run before it is refused.
  const int descriptor = open(found.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) throw RunError(ErrorNumberFor(errno, FileAction::OpenForReading));
  InputFile file(descriptor);
  struct stat info;
  if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    throw RunError(error::kPathFileAccess);
  }
  return file;  // O_NONBLOCK changes nothing on a regular file
}

std::string CurrentDirectory() {
  std::unique_ptr<char, void (*)(void*)> path(getcwd(nullptr, 0), free);
  return path ? std::string(path.get()) : std::string();
}

}  // namespace yulira::platform
