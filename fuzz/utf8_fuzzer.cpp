// Any bytes through the UTF-8 decoder: a text it takes is exactly the UTF-8 of the code points it
// gives (so it takes no overlong form, surrogate or value past U+10FFFF), each of them a
// Unicode scalar value; it takes a text exactly when it decodes it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "utf8_decoded.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<std::u32string> decoded = DecodedUtf8(text);
  if (decoded.has_value() != yulira::utf8::IsValid(text)) std::abort();
  if (!decoded) return 0;
  std::string encoded;
  for (const char32_t code_point : *decoded) {
    if (code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) std::abort();
    yulira::utf8::Append(encoded, code_point);
  }
  if (encoded != text) std::abort();
  // Each character's sequence, one at a time, is the same.
  size_t at = 0;
  for (const char32_t code_point : *decoded) {
    const std::optional<yulira::utf8::Character> one = yulira::utf8::CharacterAt(text, at);
    if (!one || one->code_point != code_point) std::abort();
    at += one->length;
  }
  if (at != text.size()) std::abort();
  return 0;
}
