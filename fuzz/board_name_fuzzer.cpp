// Any bytes as the board's name: a name is converted only when it is valid UTF-8 and not all
// ASCII; the converted name has no more bytes than the name, one at most a character, each an
// ASCII byte of the name, '?', or a byte from 0x80 whose glyph is one of the name's characters;
// the characters it lacks are named once each, none of them ASCII.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "base/cp437_glyphs.h"
#include "base/utf8.h"
#include "display/board_name.h"
#include "utf8_decoded.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  const yulira::display::BoardName converted = yulira::display::BoardNameInCp437(name);
  const std::optional<std::u32string> characters = DecodedUtf8(name);
  const bool ascii = std::all_of(name.begin(), name.end(),
                                 [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
  if (converted.converted.has_value() != (characters.has_value() && !ascii)) std::abort();
  if (yulira::display::Cp437Of(converted, name) !=
      (converted.converted ? *converted.converted : name)) {
    std::abort();
  }
  if (!converted.converted) {
    if (!converted.without_cp437_form.empty()) std::abort();
    return 0;
  }
  const std::string& cp437 = *converted.converted;
  if (cp437.size() > characters->size()) std::abort();
  const auto in_name = [&](char32_t character) {
    return characters->find(character) != std::u32string::npos;
  };
  for (const char byte : cp437) {
    const auto value = static_cast<unsigned char>(byte);
    if (byte == '?' && !converted.without_cp437_form.empty()) continue;
    if (value < 0x80 ? !in_name(value) : !in_name(yulira::cp437::kGlyphs[value])) std::abort();
  }
  const auto& missing = converted.without_cp437_form;
  for (size_t index = 0; index < missing.size(); ++index) {
    if (missing[index] < 0x80 || !in_name(missing[index])) std::abort();
    if (std::find(missing.begin(), missing.begin() + static_cast<long>(index), missing[index]) !=
        missing.begin() + static_cast<long>(index)) {
      std::abort();
    }
  }
  if (!missing.empty() && cp437.find('?') == std::string::npos) std::abort();
  return 0;
}
