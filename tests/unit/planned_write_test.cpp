/*
 * Feeds hand-built path facts to PlanWrite and checks which kind of write it picks or which error
 * number it raises, so the table needs no files on disk. Outcome folds both results into one int,
 * which lets a single table state them side by side. The rows start from default facts or from
 * ARegularFile and change two fields at most.
 */
#include "display/planned_write.h"

#include <gtest/gtest.h>

#include "base/run_error.h"

namespace yulira::display {
namespace {

using platform::DisplayPathFacts;

// Sets only the two fields that make a plain existing file and leaves the others at their
// defaults, so a row that alters one more field shows the effect of that field.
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

// Enumerators share Outcome's int scale with negated error numbers, so the two can be told apart
// as long as no enumerator is negative.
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
  DisplayPathFacts read_only = ARegularFile();
  read_only.file_write_refusal = 75;
  DisplayPathFacts busy = ARegularFile();
  busy.file_write_refusal = 70;
  // Same refusal as closed_directory, but here the file exists: the outcome turns from error 75
  // into a write in place.
  DisplayPathFacts in_closed_directory = ARegularFile();
  in_closed_directory.new_file_refusal = 75;
  DisplayPathFacts in_sticky_directory = ARegularFile();
  in_sticky_directory.sticky_directory_keeps_file = true;
  // Holds both refusals. The directory's alone would give a write in place, as in_closed_directory
  // shows, so the -75 comes from the file's.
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
      {"a file the run may not write", read_only, -75},
      {"a busy file", busy, -70},
      {"a file in a directory that takes no new file", in_closed_directory, kInPlace},
      {"a file in a sticky directory that keeps it", in_sticky_directory, kInPlace},
      {"a read-only file in a closed directory", read_only_in_closed_directory, -75},
  };
  for (const auto& c : cases) EXPECT_EQ(Outcome(c.facts), c.outcome) << c.name;
}

}  // namespace
}  // namespace yulira::display
