/*
 * Judges display places from facts already stored in them and reports a refusal through `Raise`.
 * `RefusePlacement` tests one place against the configuration's identity, and `RefuseSharedTarget`
 * runs `SameTarget` over pairs of places.
 */
#include "replace/placement_rules.h"

#include "base/ascii.h"

namespace yulira::replace {

using namespace platform;

bool SameTarget(const DisplayPlace& first, const DisplayPlace& second) {
  // Both identities must be present before they are dereferenced, so two unknown ones don't count
  // as equal.
  const bool same_file =
      first.exists && second.exists && first.file && second.file && *first.file == *second.file;
  // Needs no existing file: two names yet to be created, `A.ans` and `a.ANS`, already match in one
  // directory.
  const bool same_name = first.directory && second.directory &&
                         *first.directory == *second.directory &&
                         base::SameIgnoringCase(first.name, second.name);
  return same_file || same_name;
}

void RefusePlacement(const DisplayPlace& place, const FileIdentity& configuration) {
  if (place.exists && place.is_directory) {
    Raise(error::kPathFileAccess, place.concern, place.found_path, "names a directory, not a file");
  }
  if (place.exists && place.is_socket) {
    Raise(error::kDeviceUnavailable, place.concern, place.found_path, "a socket, not a file");
  }
  if (place.exists && !place.refused_device.empty()) {
    Raise(error::kPathFileAccess, place.concern, place.found_path, place.refused_device);
  }
  if (place.exists && !place.not_written.empty()) {
    Raise(error::kPathFileAccess, place.concern, place.found_path, place.not_written);
  }
  // An empty `file` compares unequal to `configuration`, so an unknown identity doesn't match
  // here.
  if (place.exists && place.file == configuration) {
    Raise(error::kFileAlreadyOpen, place.concern, place.found_path,
          "is the configuration file itself");
  }
}

void RefuseSharedTarget(std::span<const DisplayPlace> places) {
  // Three places are compared as (0,1), (0,2), (1,2); fewer than two give no pair.
  for (size_t later = 1; later < places.size(); ++later) {
    for (size_t earlier = 0; earlier < later; ++earlier) {
      if (SameTarget(places[earlier], places[later])) {
        Raise(error::kFileAlreadyOpen, places[later].concern, places[later].found_path,
              "both ANSI paths name one file");
      }
    }
  }
}

}  // namespace yulira::replace
