#pragma once

#include <string>
#include <string_view>

namespace yulira::display {

// Whether two paths spell the same name without regard to letter case: "\" and "/" alike,
// repeated separators and "." components ignored, blanks at the end of the last name dropped,
// and a relative path taken from the given current directory.
bool SameFileName(std::string_view first, std::string_view second,
                  std::string_view current_directory);

}  // namespace yulira::display
