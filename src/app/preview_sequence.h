#pragma once

#include "config/command_tail.h"
#include "console/console.h"

namespace yulira {

// The colour file a run would write on a day, shown on the sysop's terminal as --show shows a
// display file: the day taken first, then the configuration read and its display files found as
// --check reads and finds them (but for the turns, which are a matter of the moment), then the
// rows the run would write; whatever would end the run raises, for the one frame's report, and
// then nothing is shown. Nothing is written, created or locked. The tail is the command line
// after "--preview", split: the configuration, then the day as YYYY-MM-DD (today when it is left
// out); a day typed first is refused as one.
void PreviewSequence(console::Console& screen, const config::PreviewTail& tail);

}  // namespace yulira
