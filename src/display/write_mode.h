#pragma once

#include "platform/display_path_facts.h"

namespace yulira::display {

// How a run puts a display file at its place.
enum class WriteMode {
  Created,         // nothing is there: a new file
  Replaced,        // written whole beside the old file, then renamed over it
  WrittenInPlace,  // the old file itself is rewritten: a device or FIFO, or a regular file that
                   // may be written where no new file may be put in its place
};

// The mode, from the facts alone. Raises the refusal a run would meet: 75 for a directory, a
// path another user could redirect (run as root), or a file or directory the run may not write.
WriteMode ChooseWriteMode(const platform::DisplayPathFacts& facts);

}  // namespace yulira::display
