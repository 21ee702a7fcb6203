#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "base/run_error.h"
#include "replace/display_place.h"
#include "replace/successor_name.h"

// The place of a display file on this host, for both of its display hosts.
namespace yulira::replace::windows {

// The characters a display file's successor (and its old file's second name) adds to its path:
// ".NAME." and 12 digits in place of NAME.
inline constexpr size_t kSuccessorLonger = 2 + kSuccessorSuffixDigits;

struct LocatedPlace {
  DisplayPlace place;
  std::wstring path;  // the whole path, as Windows' calls take it (found_path is its text)
};

// Finds the place the path names as the run does (the path made whole, a link followed to the
// file it names) and what is there now, learnt from its attributes and from a handle opened
// without any access right, which neither reads nor writes. A device other than NUL is found
// without opening it, and refused by the placement rules. Raises 76 for a missing directory on
// the way, 68 for a drive that cannot be reached, 64 for a path too long for the run's new file
// beside it; the error is about `concern`.
LocatedPlace LocatePlace(std::string_view path, Concern concern);

// Opens the file at the place now for its attributes, times and access list only: an open that
// no reader's sharing refuses and that refuses no reader. Reads again from it what is there.
// Raises 75 for a file the run may not change (the read-only attribute, a read-only volume, no
// access), 76 for a directory gone since. None when no file is there, or a device (NUL).
HANDLE OpenOldFile(const LocatedPlace& located, DisplayPlace& place);

}  // namespace yulira::replace::windows
