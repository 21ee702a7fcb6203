#pragma once

#include <string>

#include "replace/display_host.h"

namespace yulira::replace {

// The record of a new file made.
inline NewFileAttempt NewFileMade() {
  NewFileAttempt attempt;
  attempt.made = true;
  return attempt;
}

// The record of a new file the host could not make in `directory` (as its errors name it), for
// the host's error code: the run's error number for adding a name there, and whether the code
// means that the run may not add files there (`refused`). The same for every host.
NewFileAttempt NewFileNotMade(int host_error, bool refused, const std::string& directory);

}  // namespace yulira::replace
