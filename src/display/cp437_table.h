#pragma once

#include <string>
#include <string_view>

// What a board that shows code page 437 makes of UTF-8 text: the run writes a value's bytes as
// they are, so each byte of a character past ASCII is a character of its own there.
namespace yulira::display {

// The character code page 437 shows for a byte from 0x80 up.
char32_t Cp437CharacterOf(unsigned char byte);

// The code page 437 byte of a character, or 0 when it has none (ASCII is its own byte).
unsigned char Cp437ByteOf(char32_t character);

// A character as UTF-8.
std::string Utf8Of(char32_t character);

}  // namespace yulira::display
