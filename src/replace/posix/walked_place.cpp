/*
 * Turns the status results of a path walk into the plain facts of a display place. PlaceOf sets
 * what the walk settled, the names and the directory's identity, then lets ReadWhatIsThere fill in
 * the rest, which can be run again on the same place with the status of an opened file.
 */
#include "replace/posix/walked_place.h"

#include <unistd.h>

#include "platform/posix/descriptor.h"
#include "platform/posix/device_kind.h"
#include "platform/posix/trust_rules.h"

namespace yulira::replace::posix {

using namespace platform;
using namespace platform::posix;

DisplayPlace PlaceOf(const WalkedPath& walked, Concern concern) {
  DisplayPlace place;
  place.concern = concern;
  place.found_path = walked.found_path;
  place.directory_path = walked.directory_path.empty() ? "." : walked.directory_path;
  place.name = walked.name;
  place.directory = IdentityOf(walked.directory_status);
  ReadWhatIsThere(place, walked, walked.exists ? &walked.status : nullptr);
  return place;
}

// Each field set here is overwritten on every call, so a null `opened` also clears what an earlier
// status left; names and directory identity stay.
void ReadWhatIsThere(DisplayPlace& place, const WalkedPath& walked, const struct stat* opened) {
  place.exists = opened != nullptr;
  place.is_regular = opened && S_ISREG(opened->st_mode);
  place.is_directory = opened && S_ISDIR(opened->st_mode);
  place.is_socket = opened && S_ISSOCK(opened->st_mode);
  place.refused_device = opened ? RefusedDeviceReason(*opened) : std::string();
  place.file.reset();
  if (opened) place.file = IdentityOf(*opened);
  // The effective user is passed, since the kernel judges renames by it.
  place.replacing_refused =
      opened && StickyDirectoryRefusesReplacing(walked.directory_status, *opened, geteuid());
  place.is_fifo = opened && S_ISFIFO(opened->st_mode);
  place.not_written =
      opened ? WhyDeviceIsNotWritten(&walked.directory_status, *opened, geteuid()) : "";
}

}  // namespace yulira::replace::posix
