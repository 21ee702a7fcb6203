#pragma once

#include <string_view>

namespace yulira::config {

// Refuses a path that cannot be a file name, with error 64: a wildcard, a control byte, one of
// " + , ; < = > [ ] |, or a colon anywhere but after a leading drive letter. A path that names a
// drive ("C:...") is refused with 68: this host has no drives.
void CheckFileName(std::string_view path);

}  // namespace yulira::config
