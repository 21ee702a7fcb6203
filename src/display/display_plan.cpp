#include "display/display_plan.h"

#include "base/ascii.h"
#include "base/run_error.h"
#include "display/display_path.h"

namespace yulira::display {

bool SameTarget(const platform::DisplayPathFacts& first, const platform::DisplayPathFacts& second) {
  const bool same_file = first.exists && second.exists && first.file == second.file;
  return same_file ||
         (first.directory == second.directory && base::SameIgnoringCase(first.name, second.name));
}

std::vector<PlannedFile> PlanDisplayFiles(std::span<const std::string_view> paths,
                                          const platform::FileIdentity& config_file) {
  for (const std::string_view path : paths) CheckDisplayPath(path);
  std::vector<PlannedFile> planned;
  for (const std::string_view path : paths) {
    PlannedFile file;
    file.facts = platform::InspectDisplayPath(path);
    if (file.facts.exists && file.facts.is_directory) Raise(error::kPathFileAccess);
    // The configuration is never written over, whatever else would refuse it.
    if (file.facts.exists && file.facts.file == config_file) Raise(error::kFileAlreadyOpen);
    planned.push_back(std::move(file));
  }
  for (size_t first = 0; first < planned.size(); ++first) {
    for (size_t second = first + 1; second < planned.size(); ++second) {
      if (SameTarget(planned[first].facts, planned[second].facts)) Raise(error::kFileAlreadyOpen);
    }
  }
  for (PlannedFile& file : planned) file.write = PlanWrite(file.facts);
  return planned;
}

}  // namespace yulira::display
