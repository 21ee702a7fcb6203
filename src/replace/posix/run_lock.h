#pragma once

#include <sys/stat.h>

#include <string>

#include "base/run_error.h"
#include "platform/posix/descriptor.h"
#include "platform/posix/termination.h"

// How runs of one user take turns on a display directory: by a lock file that only that user
// may open (mode 600), locked for writing, so that a process that may only read the display
// files or their directory can neither take a run's turn nor keep it waiting.
//
// The lock file is ".yulira.lock" in the display directory where the run may add files there; a
// run as root in a directory another user owns gives it to that user, as every new file it
// makes there, so that root's runs and the board's take turns by the one file: it makes it
// unnamed (O_TMPFILE), gives it away and locks it, and only then names it, so that the name never
// names a file of root's. A lock file there that the run may not open and that only root or its
// own user could have made (a root run's from before) is waited for while a process holds it,
// removed where none does, and where the run may not remove it the run ends with 70, saying so.
// Where it may not (a directory of root's, mode 711), or where the name there is not the run's
// own file (another user made it), it is "DEVICE-INODE.lock", named by the display directory's
// identity, in a directory of the run's user's own: /run/yulira-0 for root, /run/lock/yulira-UID
// for another user, /tmp/yulira-UID when that cannot be had. The file exists only while a run
// holds it: the run removes it before it lets it go, and a run that locked a file another had
// removed meanwhile tries again. Only a SIGKILL or a power cut leaves one, which the next run
// takes and removes.
namespace yulira::replace::posix {

struct RunLock {
  platform::posix::Descriptor directory;  // where the lock file is
  platform::posix::Descriptor file;       // not open when the run could not take a lock of its own
  platform::posix::NotedName
      name;  // removed on a stop, and (while still locked) when the turn ends
};

// Takes the turn on the display directory, waiting up to 10 s while another run holds it; then
// raises 70, which names that run's process, about `concern` and `found_path` (70 too for a lock
// file it can neither open nor remove). Not held when the
// run cannot have a lock of its own there (RunLockObstacle says why): it goes on without one.
RunLock TakeRunLock(int display_directory, const struct stat& directory_status,
                    const std::string& directory_path, Concern concern,
                    const std::string& found_path);

// Removes the lock file, then lets the lock go.
void ReleaseRunLock(RunLock& lock) noexcept;

// What would keep a run from its turn on the display directory now, tried without waiting and
// without making anything or removing anything.
struct TurnObstacle {
  // What a run meets and gets past: another run that holds the turn ("another run holds ...
  // (process 1234)"), a lock file it would mend, or why it could take no lock there and goes on
  // without; empty when nothing would.
  std::string warning;
  // Why a run would end with error 70 at once: a lock file it may neither open nor remove, that
  // no run holds; empty otherwise.
  std::string refusal;
};
TurnObstacle RunLockObstacle(int display_directory, const struct stat& directory_status,
                             const std::string& directory_path);

}  // namespace yulira::replace::posix
