#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace yulira::display {

// The board's name as the display files carry it: code page 437 bytes, one a character, made
// only for a name that must be converted (the name itself otherwise: a huge one is not copied);
// the characters of a UTF-8 name that code page 437 has no byte for, and those left out since
// they draw nothing (each once, in the order met).
struct BoardName {
  std::optional<std::string> converted;
  std::vector<char32_t> without_cp437_form;
  std::vector<char32_t> left_out;
};

// A name that is valid UTF-8 and holds a character from U+0080 up (as a Linux editor writes
// "Café") becomes the code page 437 bytes of its characters, so it takes as many columns as it
// has characters; a character without such a byte becomes '?', and one that draws nothing (a
// Unicode format character: a zero-width space or joiner, a byte-order mark, a direction mark)
// is left out. Any other name (plain ASCII, or not UTF-8 at all, as a name written on DOS in
// code page 437 is) stays byte for byte.
BoardName BoardNameInCp437(std::string_view name);

// The bytes the display files carry for `name`, once converted.
inline std::string_view Cp437Of(const BoardName& converted, std::string_view name) {
  return converted.converted ? std::string_view(*converted.converted) : name;
}

}  // namespace yulira::display
