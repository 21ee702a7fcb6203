#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "base/run_error.h"
#include "replace/display_place.h"
#include "replace/write_mode.h"

// The verbs that the display files' sequence runs on. The sequence, one order of steps for
// every host, decides; a host only finds, opens, makes, writes, renames and removes, each file
// named by its index in the run's order (0, 1, ...; each file is located before any other verb
// names it). The run's host on POSIX and on Windows has them all; a check's inspecting host on
// each only the verbs that find, and the check stops after the first half of the sequence.
//
// A host owns what it made: destroyed before the sequence's end, it removes every new file it
// made that has not taken its place, then lets its turns go.
namespace yulira::replace {

struct DisplayFileRequest {
  std::string_view path;
  Concern concern = Concern::ColourFile;  // what its errors are about
};

// A new file beside a display file, made or not, and why not.
struct NewFileAttempt {
  bool made = false;
  bool refused = false;  // the directory takes no new file from this run (no permission)
  int error_number = 0;  // when not made, what the run's error would be ...
  std::string reason;    // ... and why ("a new file in DIR: the system's words")
};

// The verbs that find: both the run's host and a check's answer them, the check's from what the
// file system says now, making, opening for writing, locking and removing nothing.
struct PlacingHost {
  virtual ~PlacingHost() = default;

  // Walks the path to the file's place and reads what is there. Raises 76 for a missing
  // directory on the way (or one that is not a directory, or a loop of links), 64 for a path
  // too long, 75 for a directory that may not be searched or a path another user could
  // redirect.
  virtual DisplayPlace Locate(size_t file, const DisplayFileRequest& request) = 0;

  // Takes the turn on one display directory for the run's files there (waiting up to 10 s for
  // another run, then 70) and clears what stopped runs left there. Returns what a check says of
  // the turn (another run that holds it now), or "". Raises 70 where no turn can be had.
  virtual std::string TakeTurn(std::span<const size_t> files) = 0;

  // Opens the file there now for writing, without truncating it (the inspecting host: finds
  // whether it may), and reads again from what was opened what is there (`place`). Raises 75 for
  // a file the run may not write, 70 for a busy file, 68 for a FIFO without a reader.
  virtual void OpenExisting(size_t file, DisplayPlace& place) = 0;

  // Makes the file's successor: a new file under an unused name in its directory.
  virtual NewFileAttempt CreateSuccessor(size_t file) = 0;
};

// The verbs that write: only the run's host (and the tests' fake) has them.
struct WritingHost : PlacingHost {
  // Readies the file for the way it is written: a successor takes over the old file's owner,
  // group and mode; a file written in place is kept open for the writing.
  virtual void SetWriteMode(size_t file, WriteMode mode) = 0;

  // Writes bytes to the successor (61 for a full disk, 75 or 70 otherwise).
  virtual void WriteToSuccessor(size_t file, std::string_view bytes) = 0;

  // Flushes the successor to the disk and closes it: a power cut after its rename must find the
  // new contents, not an empty file.
  virtual void CloseSuccessor(size_t file) = 0;

  // Writes the whole contents into the file itself and closes it. Over a regular file they go
  // from its start and the file is cut to their length after.
  virtual void WriteInPlace(size_t file, std::string_view contents, WriteMode mode) = 0;

  // Renames the successor over the file at the path, keeping the old file aside where the file
  // system allows it, so that UndoReplacement can put it back.
  virtual void ReplaceOldFile(size_t file) = 0;
  virtual void UndoReplacement(size_t file) noexcept = 0;

  // Removes the old file kept aside, once every file of the run is in place.
  virtual void RemoveOldFile(size_t file) noexcept = 0;
};

// The run's host, and a check's, on this operating system.
std::unique_ptr<WritingHost> MakeRunHost();
std::unique_ptr<PlacingHost> MakeInspectingHost();

}  // namespace yulira::replace
