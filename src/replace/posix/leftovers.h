#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/posix/descriptor.h"
#include "platform/posix/path_walk.h"

// What stopped runs left beside the display files, cleared by the next run while it holds the
// display directory's own turn (only then is no other run, of any user, between a successor and
// its rename there).
namespace yulira::replace::posix {

// Clears the directory of the run's display files there (`files`, found in one directory) of
// what stopped runs left: a regular file of a successor's name, of this run's user or of the
// user it gives its successors, that no running run holds by a lock no other user could have
// taken. Found in the directory's `listing` where the run may list it, and by the names a run
// there derives where it may not (no listing).
void ClearLeftBehind(const std::vector<const platform::posix::WalkedPath*>& files,
                     const std::optional<std::vector<std::string>>& listing);

}  // namespace yulira::replace::posix
