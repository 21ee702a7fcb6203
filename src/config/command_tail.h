#pragma once

#include <string>
#include <string_view>

namespace yulira::config {

// The normalised command-line tail: the configuration file's path, or empty for the usage screen.
extern std::string CommandTail;

// Leading blanks skipped (a tab is kept), cut at the first CR or NUL, every byte kept as typed;
// blanks at the end stay. The file is looked up in this spelling first.
std::string TypedCommandTail(std::string_view raw_tail);

// The typed tail with a-z turned into capitals.
std::string TakeCommandTail(std::string_view raw_tail);

}  // namespace yulira::config
