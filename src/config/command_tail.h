#pragma once

#include <string>
#include <string_view>

namespace yulira::config {

// The normalised command-line tail: the configuration file's path, or empty for the usage screen.
extern std::string CommandTail;

// Leading blanks skipped (a tab is kept), cut at the first CR or NUL, a-z turned into capitals,
// every other byte kept; blanks at the end stay.
std::string TakeCommandTail(std::string_view raw_tail);

}  // namespace yulira::config
