#pragma once

#include <string>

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

}  // namespace yulira::utf8
