#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_error.h"
#include "platform/paths.h"
#include "replace/display_host.h"
#include "replace/display_place.h"
#include "replace/write_mode.h"

// The one order of the steps that put a run's display files in place, on any host: the run's
// own on each operating system, and the inspecting host of a check, which therefore ends as the
// run ends and names what the run names. The board shows a display file to its callers at any
// moment, so each is replaced whole, and the files of a run (the ANSI file and its twin) change
// together or not at all.
namespace yulira::replace {

// One display file of the run, in the run's order.
struct SequenceFile {
  std::string_view path;
  Concern concern = Concern::ColourFile;  // what its errors are about
  size_t buffer_size = 0;                 // replaced, its bytes go out in blocks of this size
};

// The run's files once they are open, in the run's order.
struct OpenFiles {
  std::vector<replace::DisplayPlace> places;
  std::vector<replace::WriteMode> modes;
  std::vector<size_t> buffer_sizes;
  std::vector<std::string> pending;         // bytes not yet given to the host
  std::vector<std::string> turn_obstacles;  // what kept the run from a turn, once a directory
};

// The first half, in this order, once the caller has checked every path (52 for an empty one,
// 64 for one that cannot be a file name or ends in a separator, 68 for a drive): every place found,
// each refused as it is found (75 for a directory, 68 for a socket, 55 for the configuration file);
// the places refused together (55 for one file by two names); the turn taken on each display
// directory, in the one order of every run, and its leftovers cleared; every existing file
// opened, and the rules applied again to what was opened; then each file's successor made and
// its way of writing chosen (75 or 67 when no way is left). No display file has changed when
// it returns or raises.
OpenFiles OpenDisplayFiles(PlacingHost& host, std::span<const SequenceFile> files,
                           const platform::FileIdentity& configuration);

// The run's first half: the check's, then each file readied for its way of writing (a
// successor given the old file's owner, group and mode).
OpenFiles OpenDisplayFilesToWrite(WritingHost& host, std::span<const SequenceFile> files,
                                  const platform::FileIdentity& configuration);

// Replaced, the bytes go through the file's buffer into its successor; in place, they collect
// whole and go out only in FinishDisplayFiles.
void WriteToDisplayFile(WritingHost& host, OpenFiles& open, size_t file, std::string_view bytes);

// The second half: every successor flushed to the disk and closed, then devices written, then,
// with termination signals held back, the files written in place and the successors renamed
// over the old files, each in the run's order. A failure on the way puts back, in reverse, every
// file already renamed where the file system keeps the old one (by an exchange or a second
// link): after an error the old files are as they were, but for a file written in place and,
// on a file system with neither (FAT), a file already renamed.
void FinishDisplayFiles(WritingHost& host, OpenFiles& open);

}  // namespace yulira::replace
