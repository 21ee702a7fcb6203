#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/utf8.h"

// The fuzzers' reading of a whole text: its code points, a character at a time, or nothing when
// one sequence is not UTF-8.
inline std::optional<std::u32string> DecodedUtf8(std::string_view text) {
  std::u32string code_points;
  for (size_t at = 0; at < text.size();) {
    const std::optional<yulira::utf8::Character> character = yulira::utf8::CharacterAt(text, at);
    if (!character) return std::nullopt;
    code_points += character->code_point;
    at += character->length;
  }
  return code_points;
}
