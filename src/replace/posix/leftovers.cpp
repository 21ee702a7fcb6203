/*
 * Removes successors that stopped runs left in one directory. `ClearLeftBehind` gathers candidate
 * names, from the listing or by deriving them, and `RemoveIfLeftBehind` decides on each by its
 * status and lock before unlinking it.
 */
#include "replace/posix/leftovers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/posix/trust_rules.h"
#include "replace/posix/new_file_owner.h"
#include "replace/posix/successor_file.h"
#include "replace/successor_name.h"

namespace yulira::replace::posix {

using namespace platform;
using namespace platform::posix;
namespace {

// Removes the entry if it is what a stopped run left of the display file.
void RemoveIfLeftBehind(int directory, const char* entry, const WalkedPath& display) {
  struct stat seen;
  if (fstatat(directory, entry, &seen, AT_SYMLINK_NOFOLLOW) != 0) return;
  const uid_t self = geteuid();
  const uid_t given_to =
      SuccessorOwner(display.exists ? &display.status : nullptr, display.directory_status, self);
  if (!MayBeTheRunsLeftover(seen, self, given_to)) return;
  // `O_NONBLOCK` keeps the open from waiting should a FIFO have taken the name since the status
  // was read.
  const Descriptor opened(openat(directory, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat held;
  // Device and inode tie the opened file to the one judged above; a lock spares it only where
  // `WriteLockShowsARun` accepts its status.
  if (!opened.IsOpen() || fstat(opened.Get(), &held) != 0 || held.st_dev != seen.st_dev ||
      held.st_ino != seen.st_ino || (WriteLockShowsARun(held) && HeldByARun(opened.Get()))) {
    return;
  }
  unlinkat(directory, entry, 0);
}

}  // namespace

void ClearLeftBehind(const std::vector<const WalkedPath*>& files,
                     const std::optional<std::vector<std::string>>& listing) {
  const int directory = files.front()->directory.Get();
  if (!listing) {
    for (const WalkedPath* file : files) {
      // A fresh namer for each file, made as for a directory that can't be listed, starts the
      // derived names from their beginning.
      SuccessorNamer namer = NamerFor(file->name, false);
      for (int derived = 0; derived < kDerivedSuccessorNames; ++derived) {
        RemoveIfLeftBehind(directory,
                           SuccessorName(file->name, NextSuccessorDigits(namer.derived)).c_str(),
                           *file);
      }
    }
    return;
  }
  for (const std::string& entry : *listing) {
    // An entry removed for one file and matched again for another just fails the `fstatat`.
    for (const WalkedPath* file : files) {
      if (IsSuccessorName(entry, file->name)) RemoveIfLeftBehind(directory, entry.c_str(), *file);
    }
  }
}

}  // namespace yulira::replace::posix
