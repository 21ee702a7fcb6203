/*
 * Checks that CenterText trims blanks from both ends and then puts half of the remaining width,
 * rounded down, in front of the text. Nothing is added behind it.
 */
#include "console/center_text.h"

#include <gtest/gtest.h>

#include <string>

namespace yulira::console {
namespace {

struct CenteringCase {
  const char* name;
  std::string text;
  std::string expected;
};

std::string Blanks(size_t count) { return std::string(count, ' '); }

// "Yulira Xmas v1.0" has 16 characters, so (79 - 16) / 2 = 31 blanks go before it. Only blanks are
// trimmed; a tab stays and counts as one character.
TEST(CenterText, CentersToWidth79ByTheTrimmedLength) {
  const CenteringCase cases[] = {
      {"title and version", "Yulira Xmas v1.0", Blanks(31) + "Yulira Xmas v1.0"},
      {"blanks around are trimmed first", "  abc   ", Blanks(38) + "abc"},
      {"odd blank is dropped", "ab", Blanks(38) + "ab"},
      {"empty text", "", Blanks(39)},
      {"blanks only", "      ", Blanks(39)},
      {"leading tab stays and counts", "\tab", Blanks(38) + "\tab"},
      {"trailing tab stays", " ab\t ", Blanks(38) + "ab\t"},
      {"77 characters get one blank", std::string(77, 'x'), Blanks(1) + std::string(77, 'x')},
      {"78 characters get none", std::string(78, 'x'), std::string(78, 'x')},
      {"79 characters unchanged", std::string(79, 'x'), std::string(79, 'x')},
      {"longer text is never cut", Blanks(2) + std::string(200, 'x') + Blanks(1),
       std::string(200, 'x')},
      {"inner blanks stay", " a  b ", Blanks(37) + "a  b"},
      {"bytes above 0x7F are characters", "\xB0\xB2\xDB", Blanks(38) + "\xB0\xB2\xDB"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CenterText(c.text, 79), c.expected) << c.name;
  }
}

// A width equal to or below the trimmed length gives no padding, and even width 0 leaves the text
// whole.
TEST(CenterText, OtherWidthsFollowTheSameRule) {
  EXPECT_EQ(CenterText("abc", 10), "   abc");
  EXPECT_EQ(CenterText("abc", 3), "abc");
  EXPECT_EQ(CenterText(" abc ", 0), "abc");
}

}  // namespace
}  // namespace yulira::console
