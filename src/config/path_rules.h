#pragma once

#include <string>
#include <string_view>

#include "base/run_error.h"

// The rules for paths as a configuration writes them, whatever the host.
namespace yulira::config {

// Refuses a path that cannot be a file name, with error 64: a wildcard, a control byte, one of
// " + , ; < = > [ ] |, or a colon anywhere but after a leading drive letter. A path on a drive
// ("C:...") that the host does not have is refused with 68; a POSIX host has no drives at all.
// The error is about `concern` and names the byte that refused.
void CheckFileName(std::string_view path, Concern concern);

}  // namespace yulira::config
