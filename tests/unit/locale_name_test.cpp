/*
 * Checks, on literal arguments, which of three locale settings decides the character set, and
 * whether a locale name carries a UTF-8 codeset after its dot.
 */
#include "platform/locale_name.h"

#include <gtest/gtest.h>

namespace yulira::platform {
namespace {

TEST(LocaleName, TheFirstOfLcAllLcCtypeAndLangThatIsSetNamesTheCharacterSet) {
  EXPECT_EQ(CharacterSetLocaleName("C", "en_US.UTF-8", "en_US.UTF-8"), "C");
  EXPECT_EQ(CharacterSetLocaleName(nullptr, "de_DE.UTF-8", "C"), "de_DE.UTF-8");
  // An empty setting is passed over just as a null one is, so the third argument decides here;
  // with nothing set, the result equals an empty string.
  EXPECT_EQ(CharacterSetLocaleName("", "", "en_US.UTF-8"), "en_US.UTF-8");
  EXPECT_EQ(CharacterSetLocaleName(nullptr, nullptr, nullptr), "");
}

TEST(LocaleName, SaysUtf8ByItsCodesetInAnyCaseWithOrWithoutAModifier) {
  const struct {
    const char* name;
    bool utf8;
  } cases[] = {
      {"en_US.UTF-8", true},
      {"C.utf8", true},
      {"C.UTF8", true},
      {"xx_XX.utf-8", true},
      {"sr_RS.UTF-8@latin", true},
      {"C", false},
      {"POSIX", false},
      {"", false},
      {"en_US", false},
      {"en_US.ISO-8859-1", false},
      {"de_DE@euro", false},
      {"en_US.UTF-16", false},
      {"UTF-8", false},
      {"en_US.UTF-8x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(LocaleNameSaysUtf8(c.name), c.utf8) << c.name;
}

}  // namespace
}  // namespace yulira::platform
