#pragma once

#include <string_view>

namespace yulira {

// The whole run, start to end: banner, day count, configuration, display files, summary.
// Never returns: it ends through EndRun with 0, or with the error number after an error report.
[[noreturn]] void RunSequence(std::string_view raw_command_tail);

// The report of a failed run on the row under the banner, then the end of the run.
[[noreturn]] void ErrorTrap(int error_number);

}  // namespace yulira
