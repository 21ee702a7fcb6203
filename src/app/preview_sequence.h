#pragma once

#include "config/command_tail.h"
#include "console/console.h"

namespace yulira {

// The colour file a run would write on a day, shown on the sysop's terminal as --show shows a
// display file: the configuration read as a run reads it, the day's design and count, the rows
// the run would write. Nothing is written, created or locked. The tail is the command line after
// "--preview", split: the configuration, then the day as YYYY-MM-DD (today when it is left out).
// A bad configuration or day raises, for the one frame's report.
void PreviewSequence(console::Console& screen, const config::PreviewTail& tail);

}  // namespace yulira
