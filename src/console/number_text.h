#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace yulira::console {

// The console's number form: a sign position (blank or minus), the digits, one blank.
std::string NumberText(std::int16_t value);

// A template line with one run of '#' as a right-aligned numeric field filled with the value,
// rounded half away from zero. A value too wide for the field is written whole behind '%'.
std::string FormatLine(std::string_view line_template, double value);

}  // namespace yulira::console
