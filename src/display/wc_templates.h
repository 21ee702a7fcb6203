#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "display/display_choice.h"

namespace yulira::display {

// The rows of a WC!3.x display file before its footer, with the board's name and the count
// text in their places (put in as they are: an at-sign in a name is not escaped).
std::vector<std::string> WcBody(Design design, std::string_view bbs_name,
                                std::string_view count_text);

}  // namespace yulira::display
