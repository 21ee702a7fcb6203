#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// UTF-8, where the board's code page 437 bytes meet Unicode text.
namespace yulira::utf8 {

// Appends the UTF-8 form of a code point (up to U+10FFFF).
inline void Append(std::string& text, char32_t code_point) {
  const auto put = [&text](unsigned value) { text += static_cast<char>(value); };
  if (code_point < 0x80) {
    put(code_point);
  } else if (code_point < 0x800) {
    put(0xC0 | (code_point >> 6));
    put(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    put(0xE0 | (code_point >> 12));
    put(0x80 | ((code_point >> 6) & 0x3F));
    put(0x80 | (code_point & 0x3F));
  } else {
    put(0xF0 | (code_point >> 18));
    put(0x80 | ((code_point >> 12) & 0x3F));
    put(0x80 | ((code_point >> 6) & 0x3F));
    put(0x80 | (code_point & 0x3F));
  }
}

// What a lead byte says of its sequence: how many bytes, the value bits it carries and the least
// code point a sequence of that length may hold (a smaller one is an overlong form). Nothing for
// a byte that cannot lead: a continuation byte, 0xC0, 0xC1, or 0xF5 and above.
struct SequenceStart {
  size_t length;
  char32_t bits;
  char32_t lowest;
};
constexpr std::optional<SequenceStart> StartOf(unsigned char lead) {
  if (lead < 0x80) return SequenceStart{1, lead, 0};
  if (lead >= 0xC2 && lead <= 0xDF) return SequenceStart{2, lead & 0x1Fu, 0x80};
  if (lead >= 0xE0 && lead <= 0xEF) return SequenceStart{3, lead & 0x0Fu, 0x800};
  if (lead >= 0xF0 && lead <= 0xF4) return SequenceStart{4, lead & 0x07u, 0x10000};
  return std::nullopt;
}

struct Character {
  char32_t code_point;
  size_t length;  // in bytes
};

// The character whose sequence starts at `at`, valid UTF-8 as Unicode defines it, or nothing: a
// stray or missing continuation byte, an overlong form, a surrogate or a value past U+10FFFF.
// Also at compile time, where the templates' literals are read (display/cp437_literal.h).
constexpr std::optional<Character> CharacterAt(std::string_view text, size_t at) {
  const std::optional<SequenceStart> start = StartOf(static_cast<unsigned char>(text[at]));
  if (!start || text.size() - at < start->length) return std::nullopt;
  char32_t code_point = start->bits;
  for (size_t next = 1; next < start->length; ++next) {
    const auto byte = static_cast<unsigned char>(text[at + next]);
    if ((byte & 0xC0) != 0x80) return std::nullopt;
    code_point = (code_point << 6) | (byte & 0x3Fu);
  }
  if (code_point < start->lowest || code_point > 0x10FFFF ||
      (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    return std::nullopt;
  }
  return Character{code_point, start->length};
}

// Whether a text is valid UTF-8 as Unicode defines it; one that is not is bytes of some other
// code page.
inline bool IsValid(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const std::optional<Character> character = CharacterAt(text, at);
    if (!character) return false;
    at += character->length;
  }
  return true;
}

}  // namespace yulira::utf8
