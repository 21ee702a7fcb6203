#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace yulira::config {

// The CommandTail: leading blanks skipped (a tab is kept), cut at the first CR or NUL, every byte
// kept as typed; blanks at the end stay. A tail in one pair of double quotes (blanks and tabs may
// follow it) is the path inside them, as Windows' shells, shortcuts and schedulers write a path.
// Empty asks for the usage screen; otherwise it names the
// configuration file, which is looked up in this spelling first and only then without regard
// to case (so the tail is never turned into capitals).
std::string TakeCommandTail(std::string_view raw_tail);

// A command line whose first word is "--check", spelt so, asks what a run would do with the
// configuration named by the rest of it: that rest, raw, to be taken by the rules above.
// Nothing when the command line does not begin so.
std::optional<std::string_view> TailAfterCheck(std::string_view raw_tail);

// The same for a first word "--show": the rest names a display file to show on the terminal.
std::optional<std::string_view> TailAfterShow(std::string_view raw_tail);

// The same for a first word "--preview": the rest names a configuration and, optionally, a day.
std::optional<std::string_view> TailAfterPreview(std::string_view raw_tail);

// What follows "--preview", taken by the rules of TakeCommandTail: its last word is the day when
// it begins with a digit, "+" or "-" and blanks stand before it (those blanks belong to neither
// part); everything else names the configuration. A configuration's path in double quotes is the
// path inside them, and what follows it after blanks is the day. Without such a last word, a
// first word written as YYYY-MM-DD is a day typed before the configuration (`day_first`), which
// the rest then names.
struct PreviewTail {
  std::string command_tail;
  std::optional<std::string> date;
  std::optional<std::string> day_first;
};
PreviewTail SplitPreviewTail(std::string_view raw_tail);

}  // namespace yulira::config
