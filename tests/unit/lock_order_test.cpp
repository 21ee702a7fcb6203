/*
 * Checks that the directories of a run's files come out once each, sorted by identity, so that two
 * runs naming the same pair in opposite order get the same sequence. Order() flattens the groups
 * into pairs that the table can compare.
 */
#include "replace/lock_order.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace yulira::replace {
namespace {

using platform::FileIdentity;

// What the order gives, as (identity's number, files) pairs: the volumes here are told apart in
// the numbers, volume 2's by 100 more.
std::vector<std::pair<std::uint64_t, std::vector<size_t>>> Order(
    const std::vector<std::optional<FileIdentity>>& directories) {
  std::vector<std::pair<std::uint64_t, std::vector<size_t>>> order;
  for (const DirectoryGroup& group : DirectoriesInLockOrder(directories)) {
    // Volume 2, number 1 becomes 2 * 100 + 1 = 201; identity numbers here must stay below 100, or
    // two volumes could give one value.
    order.emplace_back(group.identity.volume * 100 + group.identity.number, group.files);
  }
  return order;
}

TEST(DirectoriesInLockOrder, EachDirectoryOnceInTheOrderOfIdentitiesWhateverTheConfigurations) {
  const FileIdentity a{0, 5}, b{0, 9}, other_volume{2, 1};
  const struct {
    const char* name;
    std::vector<std::optional<FileIdentity>> directories;
    // The files are positions in the input, so a directory that was not found leaves its gap:
    // {nullopt, b} gives file 1, not 0.
    std::vector<std::pair<std::uint64_t, std::vector<size_t>>> order;
  } cases[] = {
      {"one file", {a}, {{5, {0}}}},
      {"a pair in one directory", {a, a}, {{5, {0, 1}}}},
      {"a pair in two directories", {a, b}, {{5, {0}}, {9, {1}}}},
      {"the same two named the other way round", {b, a}, {{5, {1}}, {9, {0}}}},
      {"the volume before the number", {other_volume, b}, {{9, {1}}, {201, {0}}}},
      {"a directory that was not found", {std::nullopt, b}, {{9, {1}}}},
      {"none found", {std::nullopt, std::nullopt}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Order(c.directories), c.order) << c.name;
}

}  // namespace
}  // namespace yulira::replace
