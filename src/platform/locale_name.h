#pragma once

#include <string_view>

// What a POSIX locale's name says of its character set, for a locale that may not be installed
// (a minimal system sets LANG=en_US.UTF-8 and has only C.utf8): the terminal still takes UTF-8.
namespace yulira::platform {

// The name that sets the character set of the user's locale: LC_ALL, else LC_CTYPE, else LANG,
// the first one set and not empty ("" when none is, which is the C locale).
std::string_view CharacterSetLocaleName(const char* lc_all, const char* lc_ctype, const char* lang);

// Whether the locale's name gives UTF-8 as its character set: "en_US.UTF-8", "C.utf8",
// "de_DE.UTF-8@euro", in any case.
bool LocaleNameSaysUtf8(std::string_view name);

}  // namespace yulira::platform
