#include "replace/posix/successor_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>

#include "platform/error_map.h"
#include "platform/posix/acting_as.h"
#include "platform/posix/termination.h"
#include "platform/process.h"

namespace yulira::replace::posix {

using namespace platform;
using namespace platform::posix;
namespace {

// A run holds each new file by a write lock on it (an open file description's, so that it goes
// with the last descriptor), which only a process that may write the file can take: a reader's
// lock (flock, or a read lock) cannot pass a killed run's file off as a running run's.
void HoldAsARun(int file) {
  struct flock lock = WholeFileLock(F_WRLCK);
  fcntl(file, F_OFD_SETLK, &lock);
}

std::string RandomHexDigits(Concern concern, const std::string& path) {
  unsigned char random[kSuccessorSuffixDigits / 2];
  if (getrandom(random, sizeof random, 0) != sizeof random) {
    RaiseHostError(FileAction::AddEntry, concern, path, "drawing a new file's name");
  }
  std::string digits;
  for (const unsigned char byte : random) {
    digits += "0123456789abcdef"[byte >> 4];
    digits += "0123456789abcdef"[byte & 15];
  }
  return digits;
}

// The new file, made as `maker` where there is one; not open, with errno, when it could not be.
Descriptor MakeNewFile(int directory, const std::string& name, const Owner* maker) {
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  if (maker == nullptr) return Descriptor(openat(directory, name.c_str(), flags, 0600));
  const ActingAs acting(maker->user, maker->group);
  return Descriptor(openat(directory, name.c_str(), flags, 0600));
}

}  // namespace

bool HeldByARun(int file) {
  struct flock lock = WholeFileLock(F_WRLCK);
  // When it cannot be told (a file system without locks), the file is taken for a running run's.
  return fcntl(file, F_OFD_GETLK, &lock) != 0 || lock.l_type == F_WRLCK;
}

SuccessorNamer NamerFor(const std::string& name, bool listable) {
  if (listable) return {};
  return {DerivedSuccessorDigits(name, geteuid()), kDerivedSuccessorNames};
}

std::string NextSuccessorName(SuccessorNamer& namer, const std::string& name, Concern concern,
                              const std::string& path) {
  if (namer.derived_left > 0) {
    --namer.derived_left;
    return SuccessorName(name, NextSuccessorDigits(namer.derived));
  }
  return SuccessorName(name, RandomHexDigits(concern, path));
}

Successor CreateSuccessor(const WalkedPath& walked, Concern concern, SuccessorNamer& namer,
                          std::span<const Owner> makers) {
  const int directory = walked.directory.Get();
  for (int attempt = 0; attempt < kSuccessorAttempts; ++attempt) {
    std::string name = NextSuccessorName(namer, walked.name, concern, walked.found_path);
    const TerminationHold hold;
    Descriptor file;
    for (size_t maker = 0; maker < std::max<size_t>(makers.size(), 1); ++maker) {
      file = MakeNewFile(directory, name, makers.empty() ? nullptr : &makers[maker]);
      if (file.IsOpen() || errno != EACCES) break;
    }
    if (file.IsOpen()) {
      Successor successor{NotedName(directory, std::move(name)), std::move(file)};
      HoldAsARun(successor.file.Get());
      return successor;
    }
    if (errno != EEXIST) return {NotedName(), Descriptor(), errno};
  }
  return {NotedName(), Descriptor(), EEXIST};
}

bool MayNotAddFiles(int host_error) { return host_error == EACCES || host_error == EPERM; }

}  // namespace yulira::replace::posix
