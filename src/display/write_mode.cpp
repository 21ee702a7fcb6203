#include "display/write_mode.h"

#include "base/run_error.h"

namespace yulira::display {

WriteMode ChooseWriteMode(const platform::DisplayPathFacts& facts) {
  if (facts.another_user_could_redirect) throw RunError(error::kPathFileAccess);
  if (!facts.exists) {
    if (facts.new_file_refusal != 0) throw RunError(facts.new_file_refusal);
    return WriteMode::Created;
  }
  if (facts.is_directory) throw RunError(error::kPathFileAccess);
  // A file the run may not write is not replaced either.
  if (facts.file_write_refusal != 0) throw RunError(facts.file_write_refusal);
  // A renamed file would take a device's or FIFO's place.
  if (!facts.is_regular_file) return WriteMode::WrittenInPlace;
  if (facts.sticky_directory_keeps_file || facts.new_file_refusal != 0) {
    return WriteMode::WrittenInPlace;
  }
  return WriteMode::Replaced;
}

}  // namespace yulira::display
