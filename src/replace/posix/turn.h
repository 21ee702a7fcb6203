#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "base/run_error.h"
#include "platform/posix/descriptor.h"
#include "platform/posix/path_walk.h"
#include "platform/posix/termination.h"

// How runs take turns on a display directory: one function for the run and for --check, whose
// acts (make, lock, remove) only the run does. The rules of whose turn it is are in
// turn_rules.h: runs that may add files to the directory meet at its ".yulira.lock", runs that
// write in place at a lock file in a place of their user's own (the home, else the unit's runtime
// directory), and a run as root also takes the turn of each user whose display file there it
// replaces and who may only write it in place. A root run makes each lock file as the user who
// owns its place would, so that no name there is ever root's in another user's directory.
//
// A lock file is a kernel write lock on a file only those who may add files to its directory may
// open; it exists only while a run holds it: the run removes it before it lets it go, and a run
// that locked a file another had removed meanwhile tries again. A name there that is not a run's
// lock file, or one the run may not open, is never removed: the run ends with 70, saying why,
// and --check says the same. No turn is skipped: a run with no place for its turn ends with 70.
namespace yulira::replace::posix {

enum class TurnActs {
  Take,  // the run: makes, locks and at its end removes the lock files
  Look,  // --check: finds what the run would meet, and makes, locks and removes nothing
};

// The display directory a turn is for.
struct TurnRequest {
  int directory = -1;                     // the display directory, open
  struct stat directory_status {};        // its status
  std::string directory_path;             // as found ("" for the current one)
  Concern concern = Concern::ColourFile;  // the first display file there, which a refusal names
  std::string found_path;
  std::vector<uid_t> file_owners;  // the owners of the display files there that exist
};

// One lock file held. Let go by ReleaseTurn: removed by its name while still locked, where the
// name is still this file, then unlocked. (A stop removes it by its name.)
struct HeldLock {
  platform::posix::Descriptor directory;
  platform::posix::Descriptor file;
  platform::posix::NotedName name;
};

struct Turn {
  std::vector<HeldLock> locks;  // in the order taken; none for a check
  // Whether the display directory's own lock file is held: only then is no other run between a
  // new file and its rename there, and only then are its leftovers cleared.
  bool holds_directory = false;
  // What a check says: another run that holds the turn now, a turn root cannot meet.
  std::string note;
};

// The request for the display directory that a walk found.
TurnRequest TurnRequestFor(Concern concern, const platform::posix::WalkedPath& first,
                           std::vector<uid_t> file_owners);

// Takes the turn, waiting up to 10 s while another run holds it, then raises 70 naming that
// run's process; raises 70 at once, with the reason, where no turn can be had.
Turn TakeTurn(const TurnRequest& request, TurnActs acts);

// Lets the turn go: each lock file removed while still locked (unless its name was pointed at
// another file meanwhile, which stays), then unlocked.
void ReleaseTurn(Turn& turn) noexcept;

}  // namespace yulira::replace::posix
