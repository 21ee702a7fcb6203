#pragma once

#include <string_view>

#include "console/console.h"

namespace yulira {

// What a run would do with a configuration, shown one fact a line, with nothing written: the
// four values as read, the format, the design and the count for today, and each display file by
// the path a run would write, whether it exists and how it would be written; then
// "configuration OK". Raises what the run would raise, for the one frame's report. The tail is
// the command line after "--check", taken as a run takes its own.
void CheckSequence(console::Console& screen, const std::string& command_tail);

}  // namespace yulira
