#pragma once

#include "base/run_error.h"
#include "platform/display_path_facts.h"

namespace yulira::display {

// How a run would put a display file at its place, as a check of a configuration reports it.
enum class PlannedWrite {
  Created,         // nothing is there: a new file
  Replaced,        // written whole beside the old file, then renamed over it
  WrittenInPlace,  // the old file itself is rewritten: a device or FIFO, or a regular file that
                   // may be written where no new file may be put in its place
};

// The way a run would write, from the facts alone, by the writer's own choice, at a place the
// placement rules let through (not a directory). Raises the refusal a run would meet: 75 for a
// file or directory the run may not write, 67 for a directory with no room, about `concern`.
PlannedWrite PlanWrite(const platform::DisplayPathFacts& facts, Concern concern);

}  // namespace yulira::display
