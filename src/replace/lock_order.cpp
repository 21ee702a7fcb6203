/*
 * Groups the input's indexes by directory identity with a linear search, then sorts whole groups,
 * so the indexes inside each group stay ascending.
 */
#include "replace/lock_order.h"

#include <algorithm>
#include <utility>

namespace yulira::replace {

using namespace platform;

std::vector<DirectoryGroup> DirectoriesInLockOrder(
    std::span<const std::optional<FileIdentity>> directories) {
  std::vector<DirectoryGroup> groups;
  for (size_t index = 0; index < directories.size(); ++index) {
    // Skipped entries still count in the numbering: for {A, none, A}, A's group holds 0 and 2.
    if (!directories[index]) continue;
    auto known = std::find_if(groups.begin(), groups.end(), [&](const DirectoryGroup& group) {
      return group.identity == *directories[index];
    });
    // `insert` returns the new group's position, which holds even when the vector reallocates.
    if (known == groups.end()) known = groups.insert(groups.end(), {*directories[index], {}});
    known->files.push_back(index);
  }
  std::sort(groups.begin(), groups.end(),
            [](const DirectoryGroup& left, const DirectoryGroup& right) {
              return std::pair(left.identity.volume, left.identity.number) <
                     std::pair(right.identity.volume, right.identity.number);
            });
  return groups;
}

}  // namespace yulira::replace
