#pragma once

#include <optional>
#include <string_view>

#include "console/console.h"

namespace yulira {

// The whole run, start to end: banner, day count, configuration (or the usage screen for an
// empty tail), display files, summary; or, for a sole argument "--help" or "--version", the
// usage screen with the command lines or the release line alone; for a first word "--check", the
// check of the configuration named after it (CheckSequence); for a first word "--show", the
// display file named after it, shown on the terminal (ShowSequence); for a first word
// "--preview", the colour file a run would write on a day, shown so (PreviewSequence). Returns
// the exit status: 0, or the error number after an error report.
int RunSequence(std::string_view raw_command_tail, std::optional<std::string_view> sole_argument);

// The one way a run ends. Every display file is closed by then (they close as an error unwinds
// to the trap), so this only flushes the console and exits. Prints nothing, awaits nothing.
[[noreturn]] void EndRun(int exit_status);

}  // namespace yulira
