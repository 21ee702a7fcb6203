#include "config/command_tail.h"

#include <gtest/gtest.h>

#include <optional>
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

TEST(CheckedCommandTail, OnlyAFirstWordSpeltSoAsksForACheck) {
  const struct {
    const char* name;
    std::string raw;
    std::optional<std::string> rest;
  } cases[] = {
      {"the word and a path", "--check xmas.cfg", "xmas.cfg"},
      {"blanks before and in the path", "  --check  my board.cfg ", " my board.cfg "},
      {"a tab after the word", "--check\txmas.cfg", "xmas.cfg"},
      {"the word alone", "--check", ""},
      {"the word and a blank", "--check ", ""},
      {"a DOS path", "--check C:\\WC\\XMAS.CFG", "C:\\WC\\XMAS.CFG"},
      {"a path only", "xmas.cfg", std::nullopt},
      {"nothing", "", std::nullopt},
      {"in capitals", "--CHECK xmas.cfg", std::nullopt},
      {"a longer word", "--checked.cfg", std::nullopt},
      {"a path first", "xmas.cfg --check", std::nullopt},
      {"a path that begins so", "./--check x", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto rest = CheckedCommandTail(c.raw);
    EXPECT_EQ(rest ? std::optional<std::string>(*rest) : std::nullopt, c.rest) << c.name;
  }
}

}  // namespace
}  // namespace yulira::config
