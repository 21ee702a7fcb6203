#pragma once

#include <span>
#include <string>

#include "base/run_error.h"
#include "platform/posix/descriptor.h"
#include "platform/posix/path_walk.h"
#include "platform/posix/termination.h"
#include "replace/posix/new_file_owner.h"
#include "replace/successor_name.h"

// A display file's successor on this host, from its name to its making. It is made and noted
// for removal in one hold of termination signals, so that a stop at any moment finds it noted
// or finds no file, and held by a write lock of its own (which only counts where no one but its
// owner may write it: WriteLockShowsARun) so that no other run takes it for a leftover; the
// display directory's turn already keeps every other run out meanwhile. Its noted name ends it:
// kept after its rename over the old file, removed otherwise.
namespace yulira::replace::posix {

// Where a successor's names come from: where the directory cannot be listed, first the names
// every run of the user derives for the display file (so that the next run finds them), then,
// as everywhere else, random digits.
struct SuccessorNamer {
  SuccessorDigits derived;
  int derived_left = 0;
};

SuccessorNamer NamerFor(const std::string& name, bool listable);

// The next name to try for a new file beside the display file `name` (a successor, or the old
// file's second name); raises 75 about `path` when the random source fails.
std::string NextSuccessorName(SuccessorNamer& namer, const std::string& name, Concern concern,
                              const std::string& path);

// A successor made, or why none was (error).
struct Successor {
  platform::posix::NotedName name;  // declared first: the file is closed before its name is removed
  platform::posix::Descriptor file;
  int error = 0;
};

// A new file under an unused name beside the display file (a planted link or file of that name
// is never opened), readable by the owner alone until its mode is set, and held as a run holds
// it. A run as root makes it as the first of `makers` that may (MakersOfNewFile), or as itself
// where there are none.
Successor CreateSuccessor(const platform::posix::WalkedPath& walked, Concern concern,
                          SuccessorNamer& namer, std::span<const Owner> makers);

// Whether a failure to create a file means that the run may not add files to the directory.
bool MayNotAddFiles(int host_error);

// Whether a run holds the file as its successor now: by a write lock of an open file
// description, which needs the file open for writing. Yes when it cannot be told (a file system
// without locks).
bool HeldByARun(int file);

}  // namespace yulira::replace::posix
