/*
 * Builds the record of a failed attempt: the caller decides `refused`, while the error number and
 * the text both derive from `host_error`.
 */
#include "replace/new_file_attempt.h"

#include <string>

#include "platform/error_map.h"

namespace yulira::replace {

NewFileAttempt NewFileNotMade(int host_error, bool refused, const std::string& directory) {
  NewFileAttempt attempt;
  attempt.refused = refused;
  attempt.error_number = platform::ErrorNumberFor(host_error, platform::FileAction::AddEntry);
  attempt.reason = "a new file in " + directory + ": " + platform::HostErrorText(host_error);
  return attempt;
}

}  // namespace yulira::replace
