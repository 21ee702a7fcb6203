#pragma once

#include <grp.h>
#include <pwd.h>

#include <cctype>
#include <stdexcept>
#include <string>
#include <string_view>

namespace yulira::testing {

// The first number from `from` up that no account and no group on this machine holds, for a
// user the tests act as or give files to: looked up as the test starts, so that no test depends
// on which accounts the machine has. (65535 and the largest number mean "no user" to the
// system, and are passed over.)
inline unsigned UnheldId(unsigned from) {
  for (unsigned id = from; id < from + 1000; ++id) {
    if (id == 65535 || id == 4294967295u) continue;
    if (getpwuid(id) == nullptr && getgrgid(id) == nullptr) return id;
  }
  throw std::runtime_error("every number from " + std::to_string(from) + " has an account");
}

// A reason with each user and group given by number alone: "uid 1000 (sbbs)" read as "uid 1000",
// and "group bbs" as "group gid 1001" where the machine has that group. Expected reasons are
// written by number and match whether or not the machine names the number.
inline std::string ByNumbers(std::string text) {
  for (size_t at = text.find("uid "); at != std::string::npos; at = text.find("uid ", at + 1)) {
    size_t end = at + 4;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    if (end == at + 4 || text.compare(end, 2, " (") != 0) continue;
    const size_t close = text.find(')', end);
    if (close != std::string::npos) text.erase(end, close + 1 - end);
  }
  for (size_t at = text.find("group "); at != std::string::npos; at = text.find("group ", at + 1)) {
    const size_t start = at + 6;
    size_t end = start;
    while (end < text.size() && std::string_view(" ,;:)").find(text[end]) == std::string::npos) {
      ++end;
    }
    const std::string name = text.substr(start, end - start);
    if (name == "gid" || name.empty()) continue;
    if (const struct group* entry = getgrnam(name.c_str())) {
      text.replace(start, end - start, "gid " + std::to_string(entry->gr_gid));
    }
  }
  return text;
}

}  // namespace yulira::testing
