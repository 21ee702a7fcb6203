#include "display/planned_write.h"

#include "base/run_error.h"
#include "platform/write_mode.h"

namespace yulira::display {

PlannedWrite PlanWrite(const platform::DisplayPathFacts& facts, Concern concern) {
  // A file the run may not write is not replaced either.
  if (facts.exists && facts.file_write_refusal != 0) {
    Raise(facts.file_write_refusal, concern, facts.found_path, facts.file_write_reason);
  }
  platform::TargetFacts target;
  target.exists = facts.exists;
  target.regular = facts.is_regular_file;
  target.replacing_refused = facts.sticky_directory_keeps_file;
  // The writer makes its successor where the directory takes new files; a refusal for lack of
  // permission (75) leaves it the old file, any other (a full directory, 67) ends the run.
  const bool successor_made = platform::WantsSuccessor(target) && facts.new_file_refusal == 0;
  const bool successor_refused = facts.new_file_refusal == error::kPathFileAccess;
  const std::optional<platform::WriteMode> mode =
      platform::ChooseWriteMode(target, successor_made, successor_refused);
  if (!mode) Raise(facts.new_file_refusal, concern, facts.found_path, facts.new_file_reason);
  if (*mode != platform::WriteMode::Replace) return PlannedWrite::WrittenInPlace;
  return facts.exists ? PlannedWrite::Replaced : PlannedWrite::Created;
}

}  // namespace yulira::display
