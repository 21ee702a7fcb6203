#pragma once

#include <string>
#include <string_view>

// The rules for paths as a configuration writes them, whatever the host.
namespace yulira::config {

// Refuses a path that cannot be a file name, with error 64: a wildcard, a control byte, one of
// " + , ; < = > [ ] |, or a colon anywhere but after a leading drive letter. A path on a drive
// ("C:...") that the host does not have is refused with 68; a POSIX host has no drives at all.
void CheckFileName(std::string_view path);

// Whether two paths spell the same name without regard to letter case: "\" and "/" alike,
// repeated separators and "." components ignored, blanks at the end of the last name dropped,
// and a relative path taken from the given current directory.
bool SameFileName(std::string_view first, std::string_view second,
                  std::string_view current_directory);

}  // namespace yulira::config
