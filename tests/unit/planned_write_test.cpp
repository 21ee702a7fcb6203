#include "display/planned_write.h"

#include <gtest/gtest.h>

#include "base/run_error.h"
#include "display/display_plan.h"

namespace yulira::display {
namespace {

using platform::DisplayPathFacts;

DisplayPathFacts ARegularFile() {
  DisplayPathFacts facts;
  facts.exists = true;
  facts.is_regular_file = true;
  return facts;
}

// The mode chosen, or the error raised instead (as a negative number).
int Outcome(const DisplayPathFacts& facts) {
  try {
    return static_cast<int>(PlanWrite(facts, Concern::ColourFile));
  } catch (const RunError& raised) {
    return -raised.Number();
  }
}

constexpr int kCreated = static_cast<int>(PlannedWrite::Created);
constexpr int kReplaced = static_cast<int>(PlannedWrite::Replaced);
constexpr int kInPlace = static_cast<int>(PlannedWrite::WrittenInPlace);

TEST(PlanWrite, FromTheFactsAlone) {
  DisplayPathFacts nothing_there;
  DisplayPathFacts closed_directory;
  closed_directory.new_file_refusal = 75;
  DisplayPathFacts full_directory;
  full_directory.new_file_refusal = 67;
  DisplayPathFacts device = ARegularFile();
  device.is_regular_file = false;
  DisplayPathFacts directory = ARegularFile();
  directory.is_regular_file = false;
  directory.is_directory = true;
  DisplayPathFacts read_only = ARegularFile();
  read_only.file_write_refusal = 75;
  DisplayPathFacts busy = ARegularFile();
  busy.file_write_refusal = 70;
  DisplayPathFacts in_closed_directory = ARegularFile();
  in_closed_directory.new_file_refusal = 75;
  DisplayPathFacts in_sticky_directory = ARegularFile();
  in_sticky_directory.sticky_directory_keeps_file = true;
  DisplayPathFacts read_only_in_closed_directory = read_only;
  read_only_in_closed_directory.new_file_refusal = 75;
  const struct {
    const char* name;
    DisplayPathFacts facts;
    int outcome;
  } cases[] = {
      {"nothing there", nothing_there, kCreated},
      {"nothing there, no new file allowed", closed_directory, -75},
      {"nothing there, no room in the directory", full_directory, -67},
      {"a regular file", ARegularFile(), kReplaced},
      {"a device or FIFO", device, kInPlace},
      {"a directory", directory, -75},
      {"a file the run may not write", read_only, -75},
      {"a busy file", busy, -70},
      {"a file in a directory that takes no new file", in_closed_directory, kInPlace},
      {"a file in a sticky directory that keeps it", in_sticky_directory, kInPlace},
      {"a read-only file in a closed directory", read_only_in_closed_directory, -75},
  };
  for (const auto& c : cases) EXPECT_EQ(Outcome(c.facts), c.outcome) << c.name;
}

TEST(SameTarget, TheSameFileOrTheSameNameInTheSameDirectory) {
  DisplayPathFacts first;
  first.directory = {1, 10};
  first.name = "xmas.ans";
  DisplayPathFacts same_name_in_capitals = first;
  same_name_in_capitals.name = "XMAS.ANS";
  DisplayPathFacts other_name = first;
  other_name.name = "xmas.asc";
  DisplayPathFacts other_directory = first;
  other_directory.directory = {1, 11};
  DisplayPathFacts existing = ARegularFile();
  existing.file = {1, 99};
  existing.directory = {1, 10};
  existing.name = "a";
  DisplayPathFacts hard_link = existing;
  hard_link.directory = {1, 12};
  hard_link.name = std::string(1, 'b');  // g++ 12 warns falsely (-Wrestrict) on = "b"
  DisplayPathFacts missing_with_that_number = hard_link;
  missing_with_that_number.exists = false;
  EXPECT_TRUE(SameTarget(first, same_name_in_capitals));
  EXPECT_FALSE(SameTarget(first, other_name));
  EXPECT_FALSE(SameTarget(first, other_directory));
  EXPECT_TRUE(SameTarget(existing, hard_link));
  EXPECT_FALSE(SameTarget(existing, missing_with_that_number));
}

}  // namespace
}  // namespace yulira::display
