#include "replace/successor_name.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace yulira::replace {
namespace {

constexpr const char* kDigits = "0123456789ab";

std::string Repeated(size_t count, char byte) { return std::string(count, byte); }

// ".STEM.DIGITS", built by appending only: g++ 12 warns falsely (-Wrestrict) about "literal" + a
// string made on the spot.
std::string Dotted(std::string_view stem) {
  std::string name = ".";
  name += stem;
  name += '.';
  name += kDigits;
  return name;
}

TEST(SuccessorName, IsTheNameBetweenDotsAndTheDigits) {
  EXPECT_EQ(SuccessorName("xmas.ans", kDigits), ".xmas.ans.0123456789ab");
  EXPECT_EQ(SuccessorName("XMAS.BBS", "ffffffffffff"), ".XMAS.BBS.ffffffffffff");
}

TEST(SuccessorName, ALongNameIsCutToFitAndNeverInsideACharacter) {
  const std::string e_acute = "\xC3\xA9";       // two bytes
  const std::string euro = "\xE2\x82\xAC";      // three
  const std::string face = "\xF0\x9F\x98\x80";  // four
  const struct {
    const char* name;
    std::string display_name;
    size_t kept;  // bytes of the display name that stay in the successor's name
  } cases[] = {
      {"fits as it is", Repeated(241, 'a'), 241},
      {"one byte too many", Repeated(242, 'a'), 241},
      {"the longest name", Repeated(255, 'a'), 241},
      {"two-byte character across the cut", Repeated(240, 'a') + e_acute + Repeated(13, 'b'), 240},
      {"two-byte character just before the cut", Repeated(239, 'a') + e_acute + Repeated(14, 'b'),
       241},
      {"two-byte character just after the cut", Repeated(241, 'a') + e_acute + Repeated(12, 'b'),
       241},
      {"three-byte character, cut after its first byte",
       Repeated(240, 'a') + euro + Repeated(12, 'b'), 240},
      {"three-byte character, cut after its second byte",
       Repeated(239, 'a') + euro + Repeated(13, 'b'), 239},
      {"four-byte character, cut after its third byte",
       Repeated(238, 'a') + face + Repeated(13, 'b'), 238},
      {"four-byte character, cut after its first byte",
       Repeated(240, 'a') + face + Repeated(11, 'b'), 240},
      {"only multi-byte characters",
       [&] {
         std::string name;
         while (name.size() + euro.size() <= 255) name += euro;
         return name;
       }(),
       240},
  };
  for (const auto& c : cases) {
    const std::string successor = SuccessorName(c.display_name, kDigits);
    EXPECT_LE(successor.size(), 255u) << c.name;
    EXPECT_EQ(successor, Dotted(c.display_name.substr(0, c.kept))) << c.name;
    EXPECT_TRUE(IsSuccessorName(successor, c.display_name)) << c.name;
  }
}

TEST(SuccessorName, OnlyTheRunsOwnKindOfNameIsTakenForASuccessor) {
  const struct {
    const char* entry;
    bool matched;
  } cases[] = {
      {".xmas.ans.0123456789ab", true},
      {".xmas.ans.000000000000", true},
      {".xmas.ans.ffffffffffff", true},
      {".xmas.ans.0123456789AB", false},  // upper-case hex
      {".xmas.ans.0123456789aG", false},  // not a hex digit
      {".xmas.ans.0123456789ag", false},
      {".xmas.ans.0123456789a", false},    // eleven digits
      {".xmas.ans.0123456789abc", false},  // thirteen
      {".xmas.ans.", false},
      {".xmas.ans.0123456789a ", false},
      {"_xmas.ans.0123456789ab", false},  // no leading dot
      {"xmas.ans.0123456789ab", false},
      {".xmas.ans_0123456789ab", false},  // no dot before the digits
      {".xmas.ans.-123456789ab", false},
      {".XMAS.ANS.0123456789ab", false},  // another case is another file's
      {".xmas.asc.0123456789ab", false},  // the twin's
      {".xmas.an.0123456789abc", false},
      {"..xmas.ans.0123456789a", false},
      {"xmas.ans", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsSuccessorName(c.entry, "xmas.ans"), c.matched) << c.entry;
  }
}

TEST(SuccessorName, ALongNameIsMatchedOnlyAsItIsCut) {
  const std::string long_name = Repeated(250, 'a');
  EXPECT_TRUE(IsSuccessorName(Dotted(Repeated(241, 'a')), long_name));
  EXPECT_FALSE(IsSuccessorName(Dotted(Repeated(240, 'a')), long_name));
  EXPECT_FALSE(IsSuccessorName(Dotted(Repeated(242, 'a')), long_name));
  // A cut inside the character is not the run's own name.
  const std::string accented = Repeated(240, 'a') + "\xC3\xA9" + Repeated(13, 'b');
  EXPECT_FALSE(IsSuccessorName(Dotted(accented.substr(0, 241)), accented));
  EXPECT_TRUE(IsSuccessorName(Dotted(accented.substr(0, 240)), accented));
}

// Where names are matched without regard to case (Windows), the display file's name in another
// case is the same file's; the digits stay the run's own lower-case ones.
TEST(SuccessorName, IgnoringCaseOnlyTheNameMayDifferInCase) {
  const struct {
    const char* entry;
    bool matched;
  } cases[] = {
      {".xmas.ans.0123456789ab", true},  {".XMAS.ANS.0123456789ab", true},
      {".Xmas.Ans.0123456789ab", true},  {".XMAS.ANS.0123456789AB", false},
      {".xmas.asc.0123456789ab", false}, {".xmas.ans.0123456789a", false},
      {"_XMAS.ANS.0123456789ab", false}, {".XMAS.ANS_0123456789ab", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsSuccessorNameIgnoringCase(c.entry, "xmas.ans"), c.matched) << c.entry;
  }
}

// A run retries a taken name with the next digits: they must be new ones, in the run's form.
TEST(SuccessorDigits, ARunsAttemptsNeverRepeatAName) {
  for (const std::uint64_t seed : {0ull, 1ull, 0x123456789abcdefull, ~0ull}) {
    SuccessorDigits digits{seed};
    std::set<std::string> seen;
    for (int attempt = 0; attempt < kSuccessorAttempts; ++attempt) {
      const std::string next = NextSuccessorDigits(digits);
      EXPECT_TRUE(IsSuccessorName(SuccessorName("xmas.ans", next), "xmas.ans")) << next;
      EXPECT_TRUE(seen.insert(next).second) << "seed " << seed << " repeats " << next;
    }
  }
}

TEST(SuccessorDigits, TwoSeedsGiveTwoSequences) {
  SuccessorDigits first{1}, second{2};
  EXPECT_NE(NextSuccessorDigits(first), NextSuccessorDigits(second));
}

}  // namespace
}  // namespace yulira::replace
