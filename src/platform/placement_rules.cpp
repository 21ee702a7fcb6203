/*
 * Judges display file places from facts already gathered, touching no file itself: one place is
 * refused alone for what is there, several together for sharing a target, and each refusal is
 * raised as the run's error.
 */
#include "platform/placement_rules.h"

#include "base/ascii.h"

namespace yulira::platform {

Placement PlacementOf(const DisplayPathFacts& facts, Concern concern) {
  // Filled by position, so the order must follow Placement's members; swapped flags would still
  // compile.
  return {concern,         facts.found_path, facts.exists,    facts.is_directory,
          facts.is_socket, facts.file,       facts.directory, facts.name};
}

bool SameTarget(const Placement& first, const Placement& second) {
  // Without both `exists` checks, two missing files with default identities would compare equal.
  const bool same_file = first.exists && second.exists && first.file == second.file;
  return same_file ||
         (first.directory == second.directory && base::SameIgnoringCase(first.name, second.name));
}

void RefusePlacement(const Placement& place, const FileIdentity& configuration) {
  if (place.exists && place.is_directory) {
    Raise(error::kPathFileAccess, place.concern, std::string(place.found_path),
          "names a directory, not a file");
  }
  if (place.exists && place.is_socket) {
    Raise(error::kDeviceUnavailable, place.concern, std::string(place.found_path),
          "a socket, not a file");
  }
  if (place.exists && place.file == configuration) {
    Raise(error::kFileAlreadyOpen, place.concern, std::string(place.found_path),
          "is the configuration file itself");
  }
}

void RefuseSharedTarget(std::span<const Placement> places) {
  // Each pair is compared once: place 2 against 0, then 1; an empty or single-place span raises
  // nothing.
  for (size_t later = 1; later < places.size(); ++later) {
    for (size_t earlier = 0; earlier < later; ++earlier) {
      if (SameTarget(places[earlier], places[later])) {
        Raise(error::kFileAlreadyOpen, places[later].concern, std::string(places[later].found_path),
              "both ANSI paths name one file");
      }
    }
  }
}

}  // namespace yulira::platform
