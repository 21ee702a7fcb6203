#include <gtest/gtest.h>

#include "config/path_rules.h"

namespace yulira::config {
namespace {

TEST(SameFileName, ComparesNamesWithoutRegardToCaseOrSpelling) {
  const struct {
    const char* first;
    const char* second;
    bool same;
  } cases[] = {
      {"xmas.ans", "xmas.ans", true},
      {"xmas.ans", "XMAS.ANS", true},
      {"xmas.ans", "./Xmas.Ans", true},
      {"xmas.ans", "xmas.ans   ", true},          // trailing blanks of the name
      {"disp\\xmas.ans", "DISP/XMAS.ANS", true},  // DOS separators
      {"disp//xmas.ans", "disp/./xmas.ans", true},
      {"xmas.ans", "/srv/bbs/XMAS.ANS", true},  // relative to the current directory
      {"/srv/bbs/xmas.ans", "\\SRV\\BBS\\XMAS.ANS", true},
      {"xmas.ans", "xmas.asc", false},
      {"xmas.ans", "xmas.ans.", false},
      {"a/xmas.ans", "b/xmas.ans", false},
      {"xma s.ans", "xmas.ans", false},
      {"\xE4.ans", "\xC4.ans", false},  // only a to z fold
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SameFileName(c.first, c.second, "/srv/bbs"), c.same) << c.first << " / " << c.second;
  }
}

}  // namespace
}  // namespace yulira::config
