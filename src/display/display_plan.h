#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "base/run_error.h"
#include "display/planned_write.h"
#include "platform/display_path_facts.h"
#include "platform/paths.h"

// What a run would do with each display file, found in the order and by the rules the display
// file writer meets them, with nothing opened for writing: what a check of a configuration shows.
namespace yulira::display {

// A display path and the value that holds it.
struct DisplayPathOfValue {
  std::string_view path;
  Concern concern;
};

struct PlannedFile {
  platform::DisplayPathFacts facts;
  PlannedWrite write = PlannedWrite::Created;
};

// The display files of a run, in the writer's order: every path checked (52 for an empty one,
// 64 for one that cannot be a file name, 68 for a drive), then every place found (55 when it is
// the configuration file), then 55 when two are one file in any spelling, case or through a
// link, then each file's way of writing (PlanWrite).
std::vector<PlannedFile> PlanDisplayFiles(std::span<const DisplayPathOfValue> paths,
                                          const platform::FileIdentity& config_file);

// Whether both places end up as the same file: the same existing file, or names in the same
// directory that differ at most in case.
bool SameTarget(const platform::DisplayPathFacts& first, const platform::DisplayPathFacts& second);

}  // namespace yulira::display
