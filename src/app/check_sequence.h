#pragma once

#include <string_view>

#include "console/console.h"

namespace yulira {

// What a run would do with a configuration, shown one fact a line, with nothing written: the
// four values as read, the format, the design and the count for today, and each display file by
// the path a run would write, whether it exists and how it would be written; then
// "configuration OK", or the error report a run would give. Returns the status that run would
// end with. The tail is the raw command line after "--check".
int CheckSequence(console::Console& screen, std::string_view raw_command_tail);

}  // namespace yulira
