#pragma once

namespace yulira {

// The one way a run ends. Every display file is closed by then (they close as an error unwinds
// to the trap), so this only flushes the console and exits. Prints nothing, awaits nothing.
[[noreturn]] void EndRun(int exit_status);

}  // namespace yulira
