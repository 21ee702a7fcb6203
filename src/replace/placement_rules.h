#pragma once

#include <span>

#include "base/run_error.h"
#include "platform/paths.h"
#include "replace/display_place.h"

// The rules that refuse a place for a display file before anything is written there: the same
// on every host. The display files' sequence applies them in one order, to the places as found
// and again as opened; the host finds the facts, these rules only read them.
namespace yulira::replace {

// Whether both places end up as one file: the same existing file (whatever names reach it), or
// names in the same directory that differ at most in case. A file or directory the host could
// not tell the identity of is never the same as another.
bool SameTarget(const DisplayPlace& first, const DisplayPlace& second);

// 75 when the place is a directory, a device no display file may go to (a port, a disk, a
// terminal), or a FIFO or device the run does not write; 68 when it is a socket; 55 when it is
// the configuration file (`configuration`), which is never written, whatever name reaches it.
void RefusePlacement(const DisplayPlace& place, const platform::FileIdentity& configuration);

// 55, about the later file, when two of the places are one file.
void RefuseSharedTarget(std::span<const DisplayPlace> places);

}  // namespace yulira::replace
