#pragma once

#include <string>

// What a termination signal must remove before the process ends: the display files' successors
// and the run's lock files.
namespace yulira::platform::posix {

// Notes a file in the directory to be removed should a termination signal end the run; returns
// the slot to forget it by, or -1 when every slot is taken (the next run then clears the file).
int RemoveOnTermination(int directory, const std::string& name) noexcept;
void ForgetRemoval(int slot) noexcept;

// Installs the handlers of SIGHUP, SIGINT, SIGQUIT and SIGTERM.
void InstallTerminationHandlers();

}  // namespace yulira::platform::posix
