#pragma once

#include <grp.h>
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

// A group as the reasons name one: its name ("staff"), or "gid 12345" where it has none.
inline std::string GroupShown(unsigned gid) {
  const struct group* entry = getgrgid(gid);
  return entry != nullptr ? std::string(entry->gr_name) : "gid " + std::to_string(gid);
}

}  // namespace yulira::testing
