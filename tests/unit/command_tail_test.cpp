#include "config/command_tail.h"

#include <gtest/gtest.h>

#include <string>

namespace yulira::config {
namespace {

TEST(TakeCommandTail, NormalisesTheRawTail) {
  using namespace std::string_literals;
  const struct {
    const char* name;
    std::string raw;
    std::string expected;
  } cases[] = {
      {"nothing", "", ""},
      {"blanks only", "    ", ""},
      {"leading blanks skipped", "   xmas.cfg", "XMAS.CFG"},
      {"leading tab kept", "\txmas.cfg", "\tXMAS.CFG"},
      {"blanks then tab", "  \t x", "\t X"},
      {"lowercase to capitals", "/srv/bbs/Xmas.cfg", "/SRV/BBS/XMAS.CFG"},
      {"trailing blanks kept", "a.cfg  ", "A.CFG  "},
      {"cut at carriage return", "a.cfg\rb", "A.CFG"},
      {"cut at NUL", "a.cfg\0b"s, "A.CFG"},
      {"bytes 0x80 to 0xFF unchanged",
       "\x80\xE4\xFF"
       "a",
       "\x80\xE4\xFF"
       "A"},
      {"digits and punctuation unchanged", "c:\\wc\\x-1_{}.cfg", "C:\\WC\\X-1_{}.CFG"},
      {"only a to z change", "@[`{", "@[`{"},
      {"line feed kept", "a\nb", "A\nB"},
  };
  for (const auto& c : cases) EXPECT_EQ(TakeCommandTail(c.raw), c.expected) << c.name;
}

}  // namespace
}  // namespace yulira::config
