#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace yulira::display {

// No display screen is near this size; a larger file is not one, whatever its name says.
inline constexpr size_t kLargestShownFile = size_t{1} << 20;

// The whole display file at `path`, for showing: 53 when it does not exist, 75 when it cannot
// be read, is no regular file or is larger than kLargestShownFile.
std::string ReadShownFile(std::string_view path);

}  // namespace yulira::display
