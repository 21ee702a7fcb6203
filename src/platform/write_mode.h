#pragma once

#include <optional>

// How a display file's new contents reach its path, decided from what is there. The same
// choice on every host; the host learns the facts and acts on the answer.
namespace yulira::platform {

enum class WriteMode {
  Replace,    // a new file beside the old one takes its place whole, by a rename
  Overwrite,  // a regular file that cannot be replaced: its bytes are written over in place
  Stream,     // a device or FIFO: written as it is, never replaced
};

// What the host found at the path before writing anything.
struct TargetFacts {
  bool exists = false;
  bool regular = false;  // a regular file, not a device or FIFO
  // Another user's file in a sticky directory (/tmp): the run may write it, never rename over it.
  bool replacing_refused = false;
};

// Whether a new file is made beside the old one: only a rename can swap a whole picture in.
bool WantsSuccessor(const TargetFacts& facts);

// The way to write, once the successor was made or refused. `successor_refused` says the
// directory takes no new file from this run (no permission); any other failure to make one is
// not an answer here, since writing in place could fail halfway instead. Nothing when the
// refusal leaves no way at all (a new file in a directory the run may not add to).
std::optional<WriteMode> ChooseWriteMode(const TargetFacts& facts, bool successor_made,
                                         bool successor_refused);

}  // namespace yulira::platform
