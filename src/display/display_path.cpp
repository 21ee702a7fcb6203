/*
 * Raises an error for the first display path, in the order given, that cannot name a file.
 */
#include "display/display_path.h"

#include <string>

#include "base/run_error.h"
#include "config/path_rules.h"

namespace yulira::display {

void CheckDisplayPath(std::string_view path, Concern concern) {
  if (path.empty()) Raise(error::kBadFileNameOrNumber, concern, {}, "the path is empty");
  // back() needs a path that is not empty, which holds here because Raise does not return.
  if (path.back() == '/' || path.back() == '\\') {
    Raise(error::kBadFileName, concern, std::string(path),
          "ends in a directory separator, so it names no file");
  }
  config::CheckFileName(path, concern);
}

void CheckDisplayPaths(std::span<const replace::SequenceFile> files) {
  for (const replace::SequenceFile& file : files) CheckDisplayPath(file.path, file.concern);
}

}  // namespace yulira::display
