/*
 * Checks which places for a run's two display files are refused, and with what error. Refusal()
 * puts the places through the rules in a fixed order, first one by one against the configuration's
 * identity and then together, and turns the first error into a line of text. The table's places
 * start from AMissingFile or AnExistingFile and differ from them in a field or two, so that a row
 * turns on one rule or on the order of two.
 */
#include "replace/placement_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_error.h"

namespace yulira::replace {
namespace {

using platform::FileIdentity;

// Both identities are on volume 1, as are the others in this test, so the second number alone
// tells them apart.
constexpr FileIdentity kConfiguration = {1, 7};
constexpr FileIdentity kBoardDirectory = {1, 10};

// Leaves exists, file and is_directory as DisplayPlace sets them; the cases below change these
// afterwards.
DisplayPlace AMissingFile(Concern concern, const std::string& name) {
  DisplayPlace place;
  place.concern = concern;
  place.found_path = name;
  place.directory = kBoardDirectory;
  place.name = name;
  return place;
}

DisplayPlace AnExistingFile(Concern concern, const std::string& name, FileIdentity file) {
  DisplayPlace place = AMissingFile(concern, name);
  place.exists = true;
  place.file = file;
  return place;
}

// What the rules say of the run's places, each file as it is found and then all together: the
// error, the value and the path it names, and its reason; "" when the places are taken.
std::string Refusal(const std::vector<DisplayPlace>& places) {
  try {
    for (const DisplayPlace& place : places) RefusePlacement(place, kConfiguration);
    // Reached only when no single place was refused, since the first error thrown leaves the try
    // block.
    RefuseSharedTarget(places);
  } catch (const RunError& raised) {
    return std::to_string(raised.Number()) + " " +
           std::to_string(static_cast<int>(raised.Concern())) + " " + raised.Path() + ": " +
           raised.Reason();
  }
  return "";
}

TEST(DisplayPlaceRules, EachPlaceThenTheFilesTogetherInOneOrder) {
  constexpr Concern kColour = Concern::ColourFile;
  constexpr Concern kPlain = Concern::PlainFile;
  // Taken from the enumeration, so the expected texts hold if its values are renumbered.
  const std::string colour = std::to_string(static_cast<int>(kColour));
  const std::string plain = std::to_string(static_cast<int>(kPlain));
  DisplayPlace directory = AnExistingFile(kPlain, "screens", {1, 20});
  directory.is_directory = true;
  DisplayPlace missing_directory_flag = AMissingFile(kColour, "gone");
  missing_directory_flag.is_directory = true;  // nothing is there, whatever the flag says
  // Differs from the first file in both name and directory, so only the shared file identity {1,
  // 30} can show that the two are one.
  DisplayPlace hard_link = AnExistingFile(kPlain, "elsewhere.asc", {1, 30});
  hard_link.directory = FileIdentity{1, 11};
  // The same name but for case, in directory 11 instead of 10: a matching name counts only within
  // one directory.
  DisplayPlace other_directory = AMissingFile(kPlain, "XMAS.ANS");
  other_directory.directory = FileIdentity{1, 11};
  DisplayPlace missing_with_that_number = AMissingFile(kPlain, "other.asc");
  // The number matches an existing file's while exists stays unset, so the identity of a file that
  // is not there must not be compared.
  missing_with_that_number.file = FileIdentity{1, 30};
  // Seen while another run was between two names (Windows): something there, its identity not
  // known; or a directory the host could not open to ask.
  DisplayPlace unknown_file = AMissingFile(kColour, "xmas.ans");
  // The names of this pair differ and neither identity is known, so two unknown identities must
  // not pass for the same file.
  unknown_file.exists = true;
  DisplayPlace unknown_twin = AMissingFile(kPlain, "xmas.asc");
  unknown_twin.exists = true;
  DisplayPlace unknown_directory = AMissingFile(kColour, "xmas.ans");
  unknown_directory.directory.reset();
  DisplayPlace unknown_other_directory = AMissingFile(kPlain, "XMAS.ANS");
  // Two empty optionals compare equal, so a plain comparison of the directories would take these
  // two names for one file; the row expects no refusal.
  unknown_other_directory.directory.reset();
  const struct {
    const char* name;
    std::vector<DisplayPlace> places;
    std::string refusal;
  } cases[] = {
      {"two new files", {AMissingFile(kColour, "xmas.ans"), AMissingFile(kPlain, "xmas.asc")}, ""},
      {"two old files",
       {AnExistingFile(kColour, "a", {1, 30}), AnExistingFile(kPlain, "b", {1, 31})},
       ""},
      {"a directory",
       {AMissingFile(kColour, "xmas.ans"), directory},
       "75 " + plain + " screens: names a directory, not a file"},
      {"no directory where nothing is", {missing_directory_flag}, ""},
      {"the configuration",
       {AnExistingFile(kColour, "xmas.cfg", kConfiguration)},
       "55 " + colour + " xmas.cfg: is the configuration file itself"},
      {"a missing file that once had the configuration's number",
       {AMissingFile(kColour, "xmas.cfg")},
       ""},
      {"one name in two cases",
       {AMissingFile(kColour, "xmas.ans"), AMissingFile(kPlain, "XMAS.ANS")},
       "55 " + plain + " XMAS.ANS: both ANSI paths name one file"},
      {"one file by a hard link",
       {AnExistingFile(kColour, "xmas.ans", {1, 30}), hard_link},
       "55 " + plain + " elsewhere.asc: both ANSI paths name one file"},
      {"the name in another directory", {AMissingFile(kColour, "xmas.ans"), other_directory}, ""},
      {"a number that only a missing file has",
       {AnExistingFile(kColour, "xmas.ans", {1, 30}), missing_with_that_number},
       ""},
      {"two files whose identity is not known", {unknown_file, unknown_twin}, ""},
      {"one name in two directories not known", {unknown_directory, unknown_other_directory}, ""},
      // Each file is refused as it is found, before the files are compared.
      {"a directory that is also the first file's twin",
       {AMissingFile(kColour, "SCREENS"), directory},
       "75 " + plain + " screens: names a directory, not a file"},
      {"the configuration as the twin of the first",
       {AnExistingFile(kColour, "xmas.cfg", kConfiguration),
        AnExistingFile(kPlain, "XMAS.CFG", kConfiguration)},
       "55 " + colour + " xmas.cfg: is the configuration file itself"},
  };
  // In the last row both places are the configuration and also twins. The expected text names the
  // first file, because its own check throws before the pair is compared; a shared target would be
  // reported against the second.
  for (const auto& c : cases) EXPECT_EQ(Refusal(c.places), c.refusal) << c.name;
}

}  // namespace
}  // namespace yulira::replace
