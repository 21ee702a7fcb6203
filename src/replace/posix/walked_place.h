#pragma once

#include <sys/stat.h>

#include "base/run_error.h"
#include "platform/posix/path_walk.h"
#include "replace/display_place.h"

// The display place a walk of its path found, for both of this host's display hosts.
namespace yulira::replace::posix {

// What the walk found at the path, as the sequence's rules read it.
DisplayPlace PlaceOf(const platform::posix::WalkedPath& walked, Concern concern);

// What is there, as the file opened at the place (`opened`) says; none when the open found no
// file (`opened` null).
void ReadWhatIsThere(DisplayPlace& place, const platform::posix::WalkedPath& walked,
                     const struct stat* opened);

}  // namespace yulira::replace::posix
