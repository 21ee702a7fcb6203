#pragma once

#include <windows.h>

#include <string>

// The successors a console stop (Ctrl-C, Ctrl-Break, a closed console, a shutdown) removes
// before the process ends. The stop comes on a thread of its own, so the table is shared under
// the same lock that TerminationHold takes: a stop waits for a hold to end.
namespace yulira::platform::windows {

// Notes a file to be removed should a stop end the run: through `file` while it is open (the
// run holds it unshared, so only its own handle can remove it), by its name after
// SuccessorClosed. Returns the slot to forget it by, or -1 when every slot is taken (the next
// run then clears the file). Called under a TerminationHold, with the file just made.
int RemoveOnTermination(HANDLE file, const std::string& path) noexcept;
void SuccessorClosed(int slot) noexcept;
void ForgetRemoval(int slot) noexcept;

// Installs the console handler: it removes the noted files and ends the process with
// STATUS_CONTROL_C_EXIT, after restoring the console's code page to `code_page_before` (none
// when 0).
void InstallConsoleHandler(UINT code_page_before);

}  // namespace yulira::platform::windows
