#pragma once

#include <string_view>

#include "base/run_error.h"
#include "replace/display_place.h"

// The place of a display file on this host, for both of its display hosts.
namespace yulira::replace::windows {

// Finds the place the path names as the run does (letter case resolved, the path made whole) and
// what is there now, learnt from its attributes and from a handle opened without any access
// right, which neither reads nor writes. Raises 76 for a missing directory on the way, 64 for a
// path too long; the error is about `concern`. The found path is the whole path.
DisplayPlace LocatePlace(std::string_view path, Concern concern);

}  // namespace yulira::replace::windows
