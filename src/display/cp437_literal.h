#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "base/cp437_glyphs.h"
#include "base/utf8.h"

// Templates are written in the source as UTF-8 text of the characters they show, so that a
// reviewer sees the picture; "..."_cp437 turns such a literal into code page 437 bytes at
// compile time, by the UTF-8 rules of base/utf8.h and the glyph table of base/cp437_glyphs.h.
// A literal that is not UTF-8, or a character without a byte, is a compile error.
namespace yulira::display {

// The byte a template's character stands for: a character below U+0080 is its own byte, any
// other the byte whose glyph it is in the glyph table (☼ is 0x0F, ▓ is 0xB2), with one
// exception: ␛ (U+241B, the symbol for escape) is the escape byte 0x1B, whose glyph the table
// gives as the arrow ←; a template writes ␛ so that the reader sees an escape, not an arrow.
constexpr unsigned char Cp437ByteOfTemplateCharacter(char32_t character) {
  if (character < 0x80) return static_cast<unsigned char>(character);
  if (character == U'␛') return 0x1B;
  const auto found = std::find(cp437::kGlyphs.begin(), cp437::kGlyphs.end(), character);
  if (found == cp437::kGlyphs.end()) {
    throw std::logic_error("character without a code page 437 byte in a template");
  }
  return static_cast<unsigned char>(found - cp437::kGlyphs.begin());
}

template <size_t N>
struct Cp437Literal {
  char bytes[N]{};
  size_t size = 0;

  consteval Cp437Literal(const char (&source)[N]) {  // NOLINT: implicit by design
    const std::string_view text(source, N - 1);
    for (size_t at = 0; at < text.size();) {
      const std::optional<utf8::Character> character = utf8::CharacterAt(text, at);
      if (!character) throw std::logic_error("a template literal that is not UTF-8");
      bytes[size++] = static_cast<char>(Cp437ByteOfTemplateCharacter(character->code_point));
      at += character->length;
    }
  }
};

template <Cp437Literal literal>
constexpr std::string_view operator""_cp437() {
  return {literal.bytes, literal.size};
}

}  // namespace yulira::display
