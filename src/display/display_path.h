#pragma once

#include <span>
#include <string_view>

#include "base/run_error.h"
#include "replace/display_sequence.h"

namespace yulira::display {

// A display path that cannot name a file is refused before anything is looked for: empty (52),
// one that ends in a directory separator (64), or one that breaks the file name rules. The error
// is about `concern`, the value that holds the path.
void CheckDisplayPath(std::string_view path, Concern concern);

// Every path of the run's files, in the run's order, before any is looked for.
void CheckDisplayPaths(std::span<const replace::SequenceFile> files);

}  // namespace yulira::display
