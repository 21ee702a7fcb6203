#pragma once

#include <optional>
#include <string_view>

namespace yulira {

// The whole run, start to end: banner, day count, configuration, display files, summary; or,
// for a sole argument "--help" or "--version", the usage screen or the release line alone.
// Never returns: it ends through EndRun with 0, or with the error number after an error report.
[[noreturn]] void RunSequence(std::string_view raw_command_tail,
                              std::optional<std::string_view> sole_argument);

// The report of a failed run on the row under the banner, then the end of the run.
[[noreturn]] void ErrorTrap(int error_number);

}  // namespace yulira
