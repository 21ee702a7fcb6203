#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace yulira::config {

// Leading blanks skipped (a tab is kept), cut at the first CR or NUL, every byte kept as typed;
// blanks at the end stay. The configuration file is looked up in this spelling first.
std::string TypedCommandTail(std::string_view raw_tail);

// The CommandTail: the typed tail with a-z turned into capitals. Empty asks for the usage screen.
std::string TakeCommandTail(std::string_view raw_tail);

// A command line whose first word is "--check", spelt so, asks what a run would do with the
// configuration named by the rest of it: that rest, raw, to be taken by the rules above.
// Nothing when the command line does not begin so.
std::optional<std::string_view> CheckedCommandTail(std::string_view raw_tail);

}  // namespace yulira::config
