#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "platform/paths.h"

// The order in which a run takes its display directories' locks.
namespace yulira::replace {

// One display directory and the run's files in it (their indexes in the run's order).
struct DirectoryGroup {
  platform::FileIdentity identity;
  std::vector<size_t> files;
};

// The directories of the run's files (none for a directory that could not be found), each once,
// in the order of their identities: every run takes its locks in that one order, whatever its
// configuration's, so two runs that share two directories never each hold one and wait for the
// other.
std::vector<DirectoryGroup> DirectoriesInLockOrder(
    std::span<const std::optional<platform::FileIdentity>> directories);

}  // namespace yulira::replace
