/*
 * Tests the choice of how a display file is written, from facts about its place alone and without
 * touching a disk. WantsSuccessor says beforehand whether a new file should be made to rename over
 * the old one; ChooseWriteMode then settles the mode from the same facts and from how that attempt
 * went.
 */
#include "replace/write_mode.h"

#include <gtest/gtest.h>

#include <optional>

namespace yulira::replace {
namespace {

using platform::FileIdentity;

DisplayPlace Place(bool exists, bool regular, bool replacing_refused = false) {
  DisplayPlace place;
  place.exists = exists;
  place.is_regular = regular;
  place.replacing_refused = replacing_refused;
  return place;
}

const DisplayPlace kNothingThere = Place(false, false);
const DisplayPlace kRegularFile = Place(true, true);
const DisplayPlace kDevice = Place(true, false);
// Differs from kRegularFile only in the refusal, which alone rules out a successor.
const DisplayPlace kRenameRefused = Place(true, true, true);

TEST(WriteMode, ASuccessorIsMadeOnlyWhereARenameCanPutItInPlace) {
  EXPECT_TRUE(WantsSuccessor(kNothingThere));
  EXPECT_TRUE(WantsSuccessor(kRegularFile));
  EXPECT_FALSE(WantsSuccessor(kDevice));
  EXPECT_FALSE(WantsSuccessor(kRenameRefused));
}

TEST(WriteMode, TheModeFollowsFromTheFactsAndTheSuccessor) {
  const struct {
    const char* name;
    DisplayPlace facts;
    bool successor_made;
    bool successor_refused;
    // Empty means that no mode fits and nothing may be written. For a regular file without a
    // successor, a refusal by the directory gives Overwrite, while another failure gives none.
    std::optional<WriteMode> mode;
  } cases[] = {
      {"new file", kNothingThere, true, false, WriteMode::Replace},
      {"new file, directory takes none", kNothingThere, false, true, std::nullopt},
      {"new file, other failure", kNothingThere, false, false, std::nullopt},
      {"regular file", kRegularFile, true, false, WriteMode::Replace},
      {"regular file, directory takes none", kRegularFile, false, true, WriteMode::Overwrite},
      // A full disk or no descriptor left: writing in place could fail halfway.
      {"regular file, other failure", kRegularFile, false, false, std::nullopt},
      {"rename refused", kRenameRefused, false, false, WriteMode::Overwrite},
      {"rename refused, directory takes none", kRenameRefused, false, true, WriteMode::Overwrite},
      {"device", kDevice, false, false, WriteMode::Stream},
      {"device, directory takes none", kDevice, false, true, WriteMode::Stream},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseWriteMode(c.facts, c.successor_made, c.successor_refused), c.mode) << c.name;
  }
}

}  // namespace
}  // namespace yulira::replace
