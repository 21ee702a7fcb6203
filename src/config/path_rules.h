#pragma once

#include <string>
#include <string_view>

// The rules for paths as a configuration writes them, whatever the host.
namespace yulira::config {

// Refuses a path that cannot be a file name, with error 64: a wildcard, a control byte, one of
// " + , ; < = > [ ] |, or a colon anywhere but after a leading drive letter. A path on a drive
// ("C:...") that the host does not have is refused with 68; a POSIX host has no drives at all.
void CheckFileName(std::string_view path);

}  // namespace yulira::config
