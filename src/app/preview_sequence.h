#pragma once

#include <string_view>

#include "console/console.h"

namespace yulira {

// The colour file a run would write on a day, shown on the sysop's terminal as --show shows a
// display file: the configuration read as a run reads it, the day's design and count, the rows
// the run would write. Nothing is written, created or locked. The tail is the raw command line
// after "--preview": the configuration, then the day as YYYY-MM-DD (today when it is left out).
// A bad configuration or day ends in the reason and the error report. Returns the status.
int PreviewSequence(console::Console& screen, std::string_view raw_command_tail);

}  // namespace yulira
