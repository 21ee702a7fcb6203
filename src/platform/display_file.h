#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_error.h"
#include "platform/paths.h"
#include "platform/write_mode.h"

// The display files of one run: the board shows them to its callers at any moment, so each is
// replaced whole, and the files of a run (the ANSI file and its twin) change together or not at
// all.
namespace yulira::platform {

// Each host's own record of where a display file is and how far its replacement has come.
struct DisplayTarget;
// Removes a successor that never took the old file's place, and lets go of the file.
void DeleteDisplayTarget(DisplayTarget* target) noexcept;
struct DisplayTargetDeleter {
  void operator()(DisplayTarget* target) const noexcept { DeleteDisplayTarget(target); }
};
using DisplayTargetPointer = std::unique_ptr<DisplayTarget, DisplayTargetDeleter>;

// The hold a run keeps on its display directories, so that two runs take turns.
struct DirectoryLocks;
void ReleaseDirectoryLocks(DirectoryLocks* locks) noexcept;
struct DirectoryLocksDeleter {
  void operator()(DirectoryLocks* locks) const noexcept { ReleaseDirectoryLocks(locks); }
};
using DirectoryLocksPointer = std::unique_ptr<DirectoryLocks, DirectoryLocksDeleter>;

struct DisplayFiles;

// A display file being written. Replacing, its bytes go through a buffer of its own into the
// successor beside the old file (a small file is one write); in place, they collect whole in
// memory and go out only in FinishDisplayFiles.
class OutputFile {
 public:
  OutputFile(WriteMode mode, size_t buffer_size, DisplayTargetPointer target);
  void Write(std::string_view bytes);  // raises 61 for a full disk, 75 or 70 otherwise
  WriteMode Mode() const { return mode_; }
  const DisplayTarget& Target() const { return *target_; }  // for the host's own code

 private:
  friend void FinishDisplayFiles(DisplayFiles& files);
  WriteMode mode_;
  size_t buffer_size_;
  std::string pending_;
  DisplayTargetPointer target_;
};

struct DisplayFileRequest {
  std::string_view path;
  size_t buffer_size = 0;
  Concern concern = Concern::ColourFile;  // what its errors are about
};

// The files of one run, in the order asked for. The locks go last, after every file.
struct DisplayFiles {
  DirectoryLocksPointer locks;
  std::vector<OutputFile> files;
};

// Finds every file (following links to the files they name), refuses the run with 55 when two
// of them are one file or one is `never_replaced` (the configuration), takes the turn on each
// display directory (by a lock no process that may only read there can take or hold: up to
// 10 s for another run of the program, then 70; without one where the run can have none),
// removes what stopped runs left there, and opens each file's successor or the file itself. No
// display file has changed when it returns or raises; new successors and the run's lock files
// exist (removed again as a raise unwinds, the lock files with the locks), and leftovers of
// stopped runs may be gone. Raises 76 for a missing
// directory, 75 for a directory, a file the run may not write or a path another user could
// redirect, 67 when no descriptor or directory entry is left, 70 for a busy file, 68 for a
// device without a reader.
DisplayFiles OpenDisplayFiles(std::span<const DisplayFileRequest> requests,
                              const FileIdentity& never_replaced);

// Puts the run's files in place: every successor flushed to the disk and closed, then devices
// written, then, with termination signals held back, the files written in place and the
// successors renamed over the old files. A failure on the way puts back every file already
// renamed where the file system keeps the old one (by an exchange or a second link): after an
// error, the old files are as they were, but for a file written in place and, on a file system
// with neither (FAT), a file already renamed.
void FinishDisplayFiles(DisplayFiles& files);

}  // namespace yulira::platform
