#pragma once

#include <cstddef>
#include <stdexcept>
#include <string_view>

// Templates are written in the source as UTF-8 text of the characters they show, so that a
// reviewer sees the picture; "..."_cp437 turns such a literal into code page 437 bytes at
// compile time. ␛ stands for the escape byte and ☼ for the ornament byte 0x0F. A character
// outside the table is a compile error.
namespace yulira::display {

struct Cp437Glyph {
  char32_t code_point;
  unsigned char byte;
};

inline constexpr Cp437Glyph kCp437Glyphs[] = {
    {U'␛', 0x1B}, {U'☼', 0x0F}, {U'¥', 0x9D}, {U'░', 0xB0}, {U'▒', 0xB1}, {U'▓', 0xB2},
    {U'█', 0xDB}, {U'▄', 0xDC}, {U'▌', 0xDD}, {U'▐', 0xDE}, {U'▀', 0xDF},
};

template <size_t N>
struct Cp437Literal {
  char bytes[N]{};
  size_t size = 0;

  consteval Cp437Literal(const char (&utf8)[N]) {  // NOLINT: implicit by design
    for (size_t index = 0; index + 1 < N;) {
      const auto lead = static_cast<unsigned char>(utf8[index]);
      if (lead < 0x80) {
        bytes[size++] = static_cast<char>(lead);
        ++index;
        continue;
      }
      const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
      char32_t code_point = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
      for (size_t next = 1; next < length; ++next) {
        code_point = (code_point << 6) | (static_cast<unsigned char>(utf8[index + next]) & 0x3F);
      }
      bytes[size++] = static_cast<char>(ByteOf(code_point));
      index += length;
    }
  }

  static consteval unsigned char ByteOf(char32_t code_point) {
    for (const auto& glyph : kCp437Glyphs) {
      if (glyph.code_point == code_point) return glyph.byte;
    }
    throw std::logic_error("character without a code page 437 byte in a template");
  }
};

template <Cp437Literal literal>
constexpr std::string_view operator""_cp437() {
  return {literal.bytes, literal.size};
}

}  // namespace yulira::display
