/*
 * Runs raw byte strings through QuotedValueText and compares each result with the quoted,
 * printable text expected; a mismatch is reported under the name of its case.
 */
#include "config/value_text.h"

#include <gtest/gtest.h>

#include <string>

namespace yulira::config {
namespace {

// The s suffix keeps the zero byte: a plain "\0" would add nothing to the string.
TEST(QuotedValueText, ShowsEveryByteOnOneLine) {
  using namespace std::string_literals;
  // Backslashes and inner quotes stay unescaped: ab"cd" comes out as "ab"cd"".
  const struct {
    const char* name;
    std::string value;
    std::string shown;
  } cases[] = {
      {"empty", "", "\"\""},
      {"plain text", "Test Board BBS", "\"Test Board BBS\""},
      {"a DOS path", "C:\\WC\\DISP\\HELLO3.BBS", "\"C:\\WC\\DISP\\HELLO3.BBS\""},
      {"blanks at the ends", "  x  ", "\"  x  \""},
      {"line ends and a tab", "a\r\nb\tc", "\"a<CR><LF>b<TAB>c\""},
      {"other control bytes", "\x1b[0m\x1a\x7f"s + "\0"s, "\"<0x1B>[0m<0x1A><0x7F><0x00>\""},
      {"a byte-order mark", "\xEF\xBB\xBFName", "\"<0xEF><0xBB><0xBF>Name\""},
      {"code page 437 bytes", "\xB0\xDB\x9D", "\"<0xB0><0xDB><0x9D>\""},
      {"a quote inside", "ab\"cd\"", "\"ab\"cd\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(QuotedValueText(c.value), c.shown) << c.name;
}

}  // namespace
}  // namespace yulira::config
