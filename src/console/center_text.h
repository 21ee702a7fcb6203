#pragma once

#include <string>
#include <string_view>

namespace yulira::console {

// Every centered line of the banner and the usage screen is centered in this width.
inline constexpr int kCenterWidth = 79;

// The text without blanks at either end, preceded by half the room left in the width (an odd
// blank dropped). A text as wide as the width or wider comes back trimmed but never cut.
std::string CenterText(std::string_view text, int width);

}  // namespace yulira::console
