#pragma once

#include <string>
#include <string_view>

// The ECMA-48 sequences the program itself builds, for the console and for --show: the one
// table from PC colours to SGR colours.
namespace yulira::platform {

inline constexpr std::string_view kClearAndHome = "\x1b[2J\x1b[H";
inline constexpr std::string_view kColourReset = "\x1b[0m";

// The SGR sequence of a PC text attribute, as the PC shows it: foreground 0-15 (bright from 8)
// on background 0-15 (blinking from 8), every other attribute reset first.
std::string SgrOfAttribute(int background, int foreground);

// The cursor to a cell, counted from 1.
std::string CursorTo(int row, int column);

// The cursor `columns` to the right or to the left in its row.
std::string CursorForward(int columns);
std::string CursorBack(int columns);

}  // namespace yulira::platform
