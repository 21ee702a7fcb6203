#pragma once

#include <string>
#include <string_view>

// A configuration's text as an editor saves it as UTF-16 (Notepad's "Unicode"): a byte-order
// mark, then the UTF-8 text's characters as code units, a character beyond U+FFFF as a pair.
namespace yulira::testing {

inline std::string Utf16(std::string_view utf8, bool little_endian = true) {
  std::string saved = little_endian ? "\xFF\xFE" : "\xFE\xFF";
  const auto put = [&](unsigned unit) {
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    saved += little_endian ? std::string{low, high} : std::string{high, low};
  };
  for (size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (size_t next = 1; next < length; ++next) {
      code = code << 6 | (static_cast<unsigned char>(utf8[at + next]) & 0x3F);
    }
    at += length;
    if (code >= 0x10000) {
      put(0xD800 + ((code - 0x10000) >> 10));
      put(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      put(code);
    }
  }
  return saved;
}

}  // namespace yulira::testing
