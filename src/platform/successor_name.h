#pragma once

#include <string>
#include <string_view>

// The name of a display file's successor while it is written: ".NAME." and 12 hex digits, in
// the same directory. A leading dot keeps it out of ordinary listings; the board never shows it.
namespace yulira::platform {

inline constexpr size_t kSuccessorSuffixDigits = 12;

// The successor's name for the display file `name` and 12 lowercase hex digits. NAME is cut so
// that the whole stays within the longest name a directory takes (255 bytes), never inside a
// UTF-8 sequence.
std::string SuccessorName(std::string_view name, std::string_view hex_digits);

// Whether `entry` is a successor's name for the display file `name`: what a run killed before
// its rename leaves behind.
bool IsSuccessorName(std::string_view entry, std::string_view name);

}  // namespace yulira::platform
