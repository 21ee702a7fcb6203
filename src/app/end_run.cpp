/*
 * Passes the exit status straight to the platform's own process end.
 */
#include "app/end_run.h"

#include "platform/process.h"

namespace yulira {

void EndRun(int exit_status) { platform::EndProcess(exit_status); }

}  // namespace yulira
