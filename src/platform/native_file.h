#pragma once

#include <string_view>

#include "platform/display_file.h"

// What each host provides for a display file; the shared code builds buffering and the order of
// the replacement on these.
namespace yulira::platform::native {

// Writes bytes to the successor, raising the mapped error of the first failure.
void WriteToSuccessor(DisplayTarget& target, std::string_view bytes);

// Flushes the successor to the disk and closes it: a power cut after its rename must find the
// new contents, not an empty file.
void CloseSuccessor(DisplayTarget& target);

// Writes the whole contents into the file itself and closes it. Over a regular file they go
// from its start and the file is cut to their length after: a reader sees the old bytes or
// the new, never an empty file.
void WriteInPlace(DisplayTarget& target, std::string_view contents, WriteMode mode);

// Renames the successor over the file at the path, keeping the old file aside where the file
// system allows it, so that UndoReplacement can put it back.
void ReplaceOldFile(DisplayTarget& target);
void UndoReplacement(DisplayTarget& target) noexcept;
// Removes the old file kept aside, once every file of the run is in place.
void RemoveOldFile(DisplayTarget& target) noexcept;

}  // namespace yulira::platform::native
