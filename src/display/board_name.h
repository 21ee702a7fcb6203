#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace yulira::display {

// The board's name as the display files carry it: code page 437 bytes, one a character, and the
// characters of a UTF-8 name that code page 437 has no byte for (each once, in the order met).
struct BoardName {
  std::string cp437;
  std::vector<char32_t> without_cp437_form;
};

// A name that is valid UTF-8 and holds a character from U+0080 up (as a Linux editor writes
// "Café") becomes the code page 437 bytes of its characters, so it takes as many columns as it
// has characters; a character without such a byte becomes '?'. Any other name (plain ASCII, or
// not UTF-8 at all, as a name written on DOS in code page 437 is) stays byte for byte.
BoardName BoardNameInCp437(std::string_view name);

}  // namespace yulira::display
