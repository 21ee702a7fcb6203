#include "display/display_plan.h"

#include "base/ascii.h"
#include "base/run_error.h"
#include "config/path_rules.h"
#include "display/write_mode.h"

namespace yulira::display {
namespace {

// The display writer's rule for a path, before anything is opened: empty (52), ending in a
// directory separator (64), or breaking the file name rules.
void CheckDisplayPath(std::string_view path) {
  if (path.empty()) throw RunError(error::kBadFileNameOrNumber);
  if (path.back() == '/' || path.back() == '\\') throw RunError(error::kBadFileName);
  config::CheckFileName(path);
}

PlannedFile PlanAt(std::string_view path, const platform::FileIdentity& config_file) {
  PlannedFile planned;
  planned.facts = platform::InspectDisplayPath(path);
  // The configuration is never written over, whatever else would refuse it.
  if (planned.facts.exists && planned.facts.file == config_file) {
    throw RunError(error::kFileAlreadyOpen);
  }
  planned.mode = ChooseWriteMode(planned.facts);
  return planned;
}

}  // namespace

bool SameTarget(const platform::DisplayPathFacts& first, const platform::DisplayPathFacts& second) {
  const bool same_file = first.exists && second.exists && first.file == second.file;
  return same_file ||
         (first.directory == second.directory && base::SameIgnoringCase(first.name, second.name));
}

PlannedFile PlanDisplayFile(std::string_view path, const platform::FileIdentity& config_file) {
  CheckDisplayPath(path);
  return PlanAt(path, config_file);
}

PlannedFile PlanPlainTwin(std::string_view plain_path, std::string_view colour_path,
                          const PlannedFile& colour, const platform::FileIdentity& config_file) {
  CheckDisplayPath(plain_path);
  if (config::SameFileName(colour_path, plain_path, platform::CurrentDirectory())) {
    throw RunError(error::kFileAlreadyOpen);
  }
  PlannedFile plain = PlanAt(plain_path, config_file);
  if (SameTarget(plain.facts, colour.facts)) throw RunError(error::kFileAlreadyOpen);
  return plain;
}

}  // namespace yulira::display
