#pragma once

#include "display/day_screen.h"
#include "platform/paths.h"
#include "replace/display_sequence.h"

namespace yulira {

// Whether a question about a run looks at the display directories' turns: a check does, and
// says what would keep a run from its turn now; a preview does not, since who holds a turn is a
// matter of this moment, not of the day it shows.
enum class Turns { LookedAt, LeftAlone };

// The day's display files as a run would meet them now: every path checked as the run checks it,
// then the first half of the run's own sequence over the host that only inspects, so that a
// question raises what the run would raise before it writes, about the same file (and makes,
// opens for writing, locks and removes nothing). The places and ways of writing it found, in the
// run's order.
replace::OpenFiles InspectDisplayFiles(const display::DayScreen& day_screen,
                                       const platform::FileIdentity& config_file, Turns turns);

}  // namespace yulira
