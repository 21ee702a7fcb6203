#pragma once

#include <sys/stat.h>

#include <string>

#include "base/run_error.h"

// What a successor takes over from the display file it replaces.
namespace yulira::replace::posix {

// The same owner and group where the run may set them, the same access list and user
// attributes, the same permission bits; where there was no file (`old_status` null), the owner a
// new file in `directory` is given and the mode a new file gets. The mode goes last, since a
// change of owner clears set-id bits. Raises 75 about `path` when the mode cannot be set.
void CarryOver(int old_file, const struct stat* old_status, const struct stat& directory,
               int successor, Concern concern, const std::string& path);

}  // namespace yulira::replace::posix
