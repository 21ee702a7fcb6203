#pragma once

#include <string>
#include <string_view>

// Letter case as DOS knows it: only a to z have capitals; every other byte, 0x80 to 0xFF
// included, is its own.
namespace yulira::base {

constexpr char AsciiUpper(char byte) {
  return (byte >= 'a' && byte <= 'z') ? static_cast<char>(byte - 'a' + 'A') : byte;
}

inline std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& byte : upper) byte = AsciiUpper(byte);
  return upper;
}

// The text without the blanks at its end (tabs and other bytes stay).
constexpr std::string_view TrimTrailingBlanks(std::string_view text) {
  const size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

constexpr bool SameIgnoringCase(std::string_view left, std::string_view right) {
  if (left.size() != right.size()) return false;
  for (size_t index = 0; index < left.size(); ++index) {
    if (AsciiUpper(left[index]) != AsciiUpper(right[index])) return false;
  }
  return true;
}

}  // namespace yulira::base
