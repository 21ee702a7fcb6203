#include "display/board_name.h"

#include <algorithm>
#include <optional>
#include <ranges>

#include "base/cp437_glyphs.h"
#include "base/utf8.h"

namespace yulira::display {
namespace {

// The byte whose glyph is the character, among 0x80 to 0xFF only: the glyphs of the control
// bytes (← is ESC, ♪ and ◙ are CR and LF, → is DOS's end of file) would be read as controls by a
// terminal or a board, not drawn.
std::optional<char> Cp437ByteOf(char32_t character) {
  const auto high = std::ranges::subrange(cp437::kGlyphs.begin() + 0x80, cp437::kGlyphs.end());
  const auto found = std::ranges::find(high, character);
  if (found == high.end()) return std::nullopt;
  return static_cast<char>(found - cp437::kGlyphs.begin());
}

}  // namespace

BoardName BoardNameInCp437(std::string_view name) {
  const std::optional<std::u32string> characters = utf8::Decode(name);
  if (!characters) return {std::string(name), {}};
  BoardName converted;
  for (const char32_t character : *characters) {
    if (character < 0x80) {
      converted.cp437 += static_cast<char>(character);
    } else if (const std::optional<char> byte = Cp437ByteOf(character)) {
      converted.cp437 += *byte;
    } else {
      converted.cp437 += '?';
      if (std::ranges::find(converted.without_cp437_form, character) ==
          converted.without_cp437_form.end()) {
        converted.without_cp437_form.push_back(character);
      }
    }
  }
  return converted;
}

}  // namespace yulira::display
