#pragma once

#include <optional>
#include <string>

namespace yulira::platform {

// Makes the process safe to run from cron, a pipe or a board's scheduler. On POSIX a closed
// standard descriptor is reopened on /dev/null (so that no display file can land on it), a
// broken pipe or a file-size limit does not kill the run, and a termination signal (a stop,
// Ctrl-C, a hang-up) first removes the display files' unfinished successors, then ends the
// process as the signal would. On Windows standard output takes the bytes as they are, and the
// console shows code page 437 for the length of the run.
void PrepareProcess();

// Holds termination signals back while it lives: the display files' renames are not cut in
// two, and a new file is noted for removal before a stop can end the run. A signal that came
// meanwhile takes effect when the hold ends. Holds do not nest.
class TerminationHold {
 public:
  TerminationHold();
  ~TerminationHold();
  TerminationHold(const TerminationHold&) = delete;
  TerminationHold& operator=(const TerminationHold&) = delete;
};

// The command-line text after the program's name. POSIX hands the arguments over one by one;
// they are joined by single blanks, as a DOS command line would carry them. Windows gives the
// process's own command line, taken after the program's name as DOS handed it over.
std::string RawCommandTail(int argc, const char* const* argv);

// The argument, when the program was given exactly one (as this host splits a command line into
// arguments); nothing otherwise.
std::optional<std::string> SoleArgument(int argc, const char* const* argv);

// Whether systemd started the process as a service (it sets INVOCATION_ID for every unit's
// run); never on Windows.
bool RunsAsServiceUnit();

// Flushes the console and ends the process with the given status.
[[noreturn]] void EndProcess(int status);

}  // namespace yulira::platform
