#include "display/board_name.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/cp437_glyphs.h"
#include "base/utf8.h"

namespace yulira::display {
namespace {

// The byte whose glyph is the character, among 0x80 to 0xFF only: the glyphs of the control
// bytes (← is ESC, ♪ and ◙ are CR and LF, → is DOS's end of file) would be read as controls by a
// terminal or a board, not drawn.
std::optional<char> Cp437ByteOf(char32_t character) {
  const auto found = std::find(cp437::kGlyphs.begin() + 0x80, cp437::kGlyphs.end(), character);
  if (found == cp437::kGlyphs.end()) return std::nullopt;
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
      std::vector<char32_t>& missing = converted.without_cp437_form;
      if (std::find(missing.begin(), missing.end(), character) == missing.end()) {
        missing.push_back(character);
      }
    }
  }
  return converted;
}

}  // namespace yulira::display
