/*
 * Takes the day's files from bare paths to planned writes, in stages that each rely on the one
 * before. A refusal at any stage raises, so the caller gets a plan for all the files or none.
 */
#include "display/display_plan.h"

#include "display/display_path.h"
#include "platform/placement_rules.h"

namespace yulira::display {

std::vector<PlannedFile> PlanDisplayFiles(std::span<const ScreenFile> files,
                                          const platform::FileIdentity& config_file) {
  // A separate pass, so a bad second path is refused before the first is inspected.
  for (const ScreenFile& file : files) CheckDisplayPath(file.path, file.concern);
  std::vector<PlannedFile> planned;
  planned.reserve(files.size());  // the places below point into the facts
  std::vector<platform::Placement> places;
  for (const ScreenFile& file : files) {
    planned.push_back({platform::InspectDisplayPath(file.path, file.concern)});
    const platform::DisplayPathFacts& facts = planned.back().facts;
    places.push_back(platform::PlacementOf(facts, file.concern));
    platform::RefusePlacement(places.back(), config_file);
  }
  // Needs all the places, so it follows the loop.
  platform::RefuseSharedTarget(places);
  for (size_t index = 0; index < planned.size(); ++index) {
    planned[index].write = PlanWrite(planned[index].facts, files[index].concern);
  }
  return planned;
}

}  // namespace yulira::display
