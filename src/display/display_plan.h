#pragma once

#include <string_view>

#include "display/write_mode.h"
#include "platform/display_path_facts.h"
#include "platform/files.h"

// What a run would do with each display file, found in the order and by the rules the display
// file writer meets them, with nothing opened for writing: what a check of a configuration shows.
namespace yulira::display {

struct PlannedFile {
  platform::DisplayPathFacts facts;
  WriteMode mode = WriteMode::Created;
};

// The colour file (or any display file): raises 52 for an empty path, 64 for one that cannot be
// a file name, 68 for a drive, 55 when it is the configuration file, and the refusals of the
// file system and of ChooseWriteMode.
PlannedFile PlanDisplayFile(std::string_view path, const platform::FileIdentity& config_file);

// The plain twin of an ANSI file: as PlanDisplayFile, and 55 when it names the same file as the
// colour file, in any spelling, case or through a link.
PlannedFile PlanPlainTwin(std::string_view plain_path, std::string_view colour_path,
                          const PlannedFile& colour, const platform::FileIdentity& config_file);

// Whether both places end up as the same file: the same existing file, or names in the same
// directory that differ at most in case.
bool SameTarget(const platform::DisplayPathFacts& first, const platform::DisplayPathFacts& second);

}  // namespace yulira::display
