#pragma once

#include <sys/stat.h>

#include "base/run_error.h"
#include "platform/display_place.h"
#include "platform/posix/path_walk.h"

// The display place a walk of its path found, for both of this host's display hosts.
namespace yulira::platform::posix {

// What the walk found at the path, as the sequence's rules read it.
DisplayPlace PlaceOf(const WalkedPath& walked, Concern concern);

// What is there, as the file opened at the place (`opened`) says; none when the open found no
// file (`opened` null).
void ReadWhatIsThere(DisplayPlace& place, const WalkedPath& walked, const struct stat* opened);

}  // namespace yulira::platform::posix
