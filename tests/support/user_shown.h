#pragma once

#include <pwd.h>

#include <string>

namespace yulira::testing {

// A user as the program's reasons name one, by what this machine's user database says of it:
// "uid 65534 (nobody)", or "uid 12345" where it has no name.
inline std::string UserShown(unsigned uid) {
  const struct passwd* entry = getpwuid(uid);
  return "uid " + std::to_string(uid) +
         (entry != nullptr ? " (" + std::string(entry->pw_name) + ")" : "");
}

}  // namespace yulira::testing
