#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "base/run_error.h"
#include "platform/posix/descriptor.h"

namespace yulira::platform::posix {

// Where a path leads, found one component at a time from directory descriptors, so that no link
// is followed unseen and nothing on the way can be swapped between a check and its use.
struct WalkedPath {
  Descriptor directory;          // holds the last component; opened only to look names up
  struct stat directory_status;  // of that directory, read from its descriptor
  std::string directory_path;    // that directory's path as found ("" for the current one)
  std::string name;              // the last component as found, or as a new file gets it
  std::string found_path;        // the whole path as found
  bool exists = false;
  struct stat status = {};  // of the last component when it exists: never a link
  // Run as root: another user could have changed what some component on the way leads to; this
  // names the first such component (empty when none).
  std::string replaceable;
};

// Walks the path as a configuration spells it. Components split at "/" and "\"; each is looked
// up in the spelling given first, and only a name that does not exist so is matched without
// regard to case (the first match in byte order; a directory that cannot be listed keeps the
// spelling given); the last one also with its trailing blanks dropped, which is the name a new
// file gets. Links are followed to what they name, so that a link stays a link.
//
// Refused: a name or path too long (64); a missing directory, one that is not a directory, or
// more than 40 links (76); a path that ends in a directory's "." or ".." (75); a link the trust
// rules do not follow (75, WhyLinkIsNotFollowed: another user's in a directory another user
// controls, any but root's in a root run, and the kernel's rule for sticky world-writable
// directories); a link of /proc that stands for a pipe, a socket or another object without a
// path (75); and, run as root, a ".." taken after a component another user could replace (75). Each
// error is about `concern`, with the path as far as it was found.
WalkedPath WalkPath(std::string_view path, Concern concern);

}  // namespace yulira::platform::posix
