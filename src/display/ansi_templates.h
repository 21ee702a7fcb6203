#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "display/display_choice.h"

namespace yulira::display {

// The rows of the ANSI colour file before its footer, with the name and count in their places.
std::vector<std::string> AnsiBody(Design design, std::string_view bbs_name,
                                  std::string_view count_text);

// The rows of its plain text twin: the same picture as bare code page 437 characters. The plain
// greeting carries neither the count nor the board's name.
std::vector<std::string> PlainBody(Design design, std::string_view bbs_name,
                                   std::string_view count_text);

}  // namespace yulira::display
