/*
 * Tests reading and writing UTF-8 one character at a time. Decode walks a text with CharacterAt
 * and holds the outcome against IsValid, so each case also checks that the two agree. The tables
 * cover accepted sequences at the edges of each length and malformed ones, and the last test sends
 * code points through Append and back.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace yulira::utf8 {
namespace {

// The code points of a text as the program reads them, a character at a time (CharacterAt),
// checked against IsValid: nothing where it finds a sequence that is not UTF-8.
std::optional<std::u32string> Decode(std::string_view text) {
  std::u32string code_points;
  for (size_t at = 0; at < text.size();) {
    const std::optional<Character> character = CharacterAt(text, at);
    if (!character) {
      // One bad sequence makes the whole text invalid, so IsValid has to refuse it even when good
      // characters came before.
      EXPECT_FALSE(IsValid(text)) << text;
      return std::nullopt;
    }
    code_points += character->code_point;
    // The length has to be at least 1 for a character found, or the loop would not end.
    at += character->length;
  }
  EXPECT_TRUE(IsValid(text)) << text;
  return code_points;
}

// The bounds lie in pairs: 7F and 80, 7FF and 800, FFFF and 10000, with D7FF and E000 on either
// side of the surrogates. C3 A9, for example, gives 3 * 64 + 41 = 233, which is é.
TEST(Utf8, ReadsEveryLengthAtItsBounds) {
  const struct {
    const char* text;
    std::u32string code_points;
  } cases[] = {
      {"", U""},
      {"Test Board BBS", U"Test Board BBS"},
      {"\x7F", U"\x7F"},
      {"\xC2\x80", U"\x80"},
      {"Caf\xC3\xA9", U"Café"},
      {"\xDF\xBF", U"\x7FF"},
      {"\xE0\xA0\x80", U"\x800"},
      {"\xE2\x82\xAC", U"€"},
      {"\xED\x9F\xBF", U"\xD7FF"},
      {"\xEE\x80\x80", U"\xE000"},
      {"\xEF\xBF\xBF", U"\xFFFF"},
      {"\xF0\x90\x80\x80", U"\x10000"},
      {"\xF0\x9F\x8E\x84", U"🎄"},
      {"\xF4\x8F\xBF\xBF", U"\x10FFFF"},
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(c.text), c.code_points) << c.text;
}

// An overlong form spells a code point in more bytes than it needs: C0 AF would come out as 2F,
// the slash.
TEST(Utf8, RefusesWhatIsNotUtf8) {
  const struct {
    const char* name;
    const char* text;
  } cases[] = {
      {"a code page 437 é", "Caf\x82"},
      {"a Latin-1 é", "Caf\xE9"},
      {"a lone continuation byte", "\x80"},
      {"a lead without its continuation", "\xC3"},
      {"a lead before ASCII",
       "\xC3"
       "A"},
      {"a three-byte form cut short", "\xE2\x82"},
      {"a four-byte form cut short", "\xF0\x9F\x8E"},
      {"an overlong slash", "\xC0\xAF"},
      {"an overlong NUL", "\xC1\x80"},
      {"an overlong three-byte form", "\xE0\x9F\xBF"},
      {"an overlong four-byte form", "\xF0\x8F\xBF\xBF"},
      {"a surrogate", "\xED\xA0\x80"},
      {"the last surrogate", "\xED\xBF\xBF"},
      {"past U+10FFFF", "\xF4\x90\x80\x80"},
      {"a lead of F5", "\xF5\x80\x80\x80"},
      {"0xFF", "\xFF"},
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(c.text), std::nullopt) << c.name;
}

TEST(Utf8, ReadsBackWhatAppendWrites) {
  for (const char32_t code_point : {U'\x01', U'\x7F', U'\x80', U'é', U'\x7FF', U'\x800', U'€',
                                    U'\xFFFF', U'\x10000', U'🎄', U'\x10FFFF'}) {
    std::string text;
    Append(text, code_point);
    EXPECT_EQ(Decode(text), std::u32string(1, code_point)) << static_cast<unsigned>(code_point);
  }
}

}  // namespace
}  // namespace yulira::utf8
