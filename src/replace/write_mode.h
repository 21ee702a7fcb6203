#pragma once

#include <optional>

#include "replace/display_place.h"

// How a display file's new contents reach its path, decided from what is there. The same
// choice on every host; the host learns the facts and acts on the answer.
namespace yulira::replace {

enum class WriteMode {
  Replace,    // a new file beside the old one takes its place whole, by a rename
  Overwrite,  // a regular file that cannot be replaced: its bytes are written over in place
  Stream,     // a device or FIFO: written as it is, never replaced
};

// Whether a new file is made beside the old one: only a rename can swap a whole picture in.
bool WantsSuccessor(const DisplayPlace& place);

// The way to write, once the successor was made or refused. `successor_refused` says the
// directory takes no new file from this run (no permission); any other failure to make one is
// not an answer here, since writing in place could fail halfway instead. Nothing when the
// refusal leaves no way at all (a new file in a directory the run may not add to).
std::optional<WriteMode> ChooseWriteMode(const DisplayPlace& place, bool successor_made,
                                         bool successor_refused);

}  // namespace yulira::replace
