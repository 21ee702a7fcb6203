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

std::vector<PlannedFile> PlanDisplayFiles(std::span<const DisplayPathOfValue> paths,
                                          const platform::FileIdentity& config_file) {
  for (const DisplayPathOfValue& asked : paths) CheckDisplayPath(asked.path, asked.concern);
  std::vector<PlannedFile> planned;
  for (const DisplayPathOfValue& asked : paths) {
    PlannedFile file;
    file.facts = platform::InspectDisplayPath(asked.path, asked.concern);
    const std::string& where = file.facts.found_path;
    if (file.facts.exists && file.facts.is_directory) {
      Raise(error::kPathFileAccess, asked.concern, where, "names a directory, not a file");
    }
    // The configuration is never written over, whatever else would refuse it.
    if (file.facts.exists && file.facts.file == config_file) {
      Raise(error::kFileAlreadyOpen, asked.concern, where, "is the configuration file itself");
    }
    planned.push_back(std::move(file));
  }
  for (size_t first = 0; first < planned.size(); ++first) {
    for (size_t second = first + 1; second < planned.size(); ++second) {
      if (SameTarget(planned[first].facts, planned[second].facts)) {
        Raise(error::kFileAlreadyOpen, paths[second].concern, planned[second].facts.found_path,
              "both ANSI paths name one file");
      }
    }
  }
  for (size_t index = 0; index < planned.size(); ++index) {
    planned[index].write = PlanWrite(planned[index].facts, paths[index].concern);
  }
  return planned;
}

}  // namespace yulira::display
