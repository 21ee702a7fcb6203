#pragma once

#include <span>
#include <vector>

#include "display/day_screen.h"
#include "display/planned_write.h"
#include "platform/display_path_facts.h"
#include "platform/paths.h"

// What a run would do with each display file of the day's screen, found in the order and by the
// rules the display file writer meets them, with nothing opened for writing: what a check of a
// configuration shows.
namespace yulira::display {

struct PlannedFile {
  platform::DisplayPathFacts facts;
  PlannedWrite write = PlannedWrite::Created;
};

// The screen's files, in the writer's order: every path checked (52 for an empty one, 64 for one
// that cannot be a file name, 68 for a drive), then every place found, then the placement rules
// (75 for a directory, 55 for the configuration file or one file by two names), then each file's
// way of writing (PlanWrite).
std::vector<PlannedFile> PlanDisplayFiles(std::span<const ScreenFile> files,
                                          const platform::FileIdentity& config_file);

}  // namespace yulira::display
