#include "display/board_name.h"

#include <algorithm>
#include <iterator>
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

// Unicode's format characters (category Cf) that draw nothing and take no column: the soft
// hyphen, the Arabic letter mark, the Mongolian vowel separator, the zero-width space, joiners
// and direction marks, the word joiner and invisible operators, the direction isolates and
// deprecated format controls, the byte-order mark (a zero-width no-break space mid-text), the
// interlinear annotation marks, and the Egyptian, shorthand, musical and tag format controls.
// (The Arabic and Kaithi number signs are left: they draw a mark.)
bool DrawsNothing(char32_t character) {
  static constexpr char32_t kRanges[][2] = {
      {0x00AD, 0x00AD},   {0x061C, 0x061C},   {0x180E, 0x180E},   {0x200B, 0x200F},
      {0x202A, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},
      {0xFFF9, 0xFFFB},   {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
      {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
  };
  return std::any_of(std::begin(kRanges), std::end(kRanges), [character](const auto& range) {
    return character >= range[0] && character <= range[1];
  });
}

void NoteOnce(std::vector<char32_t>& characters, char32_t character) {
  if (std::find(characters.begin(), characters.end(), character) == characters.end()) {
    characters.push_back(character);
  }
}

bool IsAscii(std::string_view name) {
  return std::all_of(name.begin(), name.end(),
                     [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

}  // namespace

BoardName BoardNameInCp437(std::string_view name) {
  // Decoded a character at a time, as it is converted: the only copy is the converted name.
  if (IsAscii(name) || !utf8::IsValid(name)) return {};
  BoardName converted;
  std::string& cp437 = converted.converted.emplace();
  cp437.reserve(name.size());  // never longer: no copy of it made on the way by growing
  for (size_t at = 0; at < name.size();) {
    const utf8::Character decoded = *utf8::CharacterAt(name, at);
    at += decoded.length;
    const char32_t character = decoded.code_point;
    if (character < 0x80) {
      cp437 += static_cast<char>(character);
    } else if (const std::optional<char> byte = Cp437ByteOf(character)) {
      cp437 += *byte;
    } else if (DrawsNothing(character)) {
      NoteOnce(converted.left_out, character);
    } else {
      cp437 += '?';
      NoteOnce(converted.without_cp437_form, character);
    }
  }
  return converted;
}

}  // namespace yulira::display
