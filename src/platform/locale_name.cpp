/*
 * Picks the first locale variable with a value, and tests a locale name's codeset as plain text.
 */
#include "platform/locale_name.h"

#include "base/ascii.h"

namespace yulira::platform {

std::string_view CharacterSetLocaleName(const char* lc_all, const char* lc_ctype,
                                        const char* lang) {
  for (const char* name : {lc_all, lc_ctype, lang}) {
    if (name != nullptr && *name != '\0') return name;
  }
  return "";
}

bool LocaleNameSaysUtf8(std::string_view name) {
  // Without an at-sign, find gives npos and substr keeps the whole name; "de_DE.UTF-8@euro"
  // becomes "de_DE.UTF-8".
  name = name.substr(0, name.find('@'));  // the modifier
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view codeset = name.substr(dot + 1);
  return base::SameIgnoringCase(codeset, "UTF-8") || base::SameIgnoringCase(codeset, "UTF8");
}

}  // namespace yulira::platform
