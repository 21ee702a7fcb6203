#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"
#include "temp_dir.h"

namespace yulira::testing {

// The machine's user database with a home of the test's for one user (the tests' board user has
// none), seen by the runs started with Prefix() alone: a copy mounted over /etc/passwd in a mount
// namespace of each run's own, gone when the run ends. Needs root.
class UserDatabaseWithHome {
 public:
  UserDatabaseWithHome(uid_t user, gid_t group, const std::filesystem::path& home) {
    // The user's own line with that home (its name kept, so that reasons name it as ever), or a
    // line of its own.
    std::string users;
    std::string own = "board:x:" + std::to_string(user) + ":" + std::to_string(group) +
                      "::" + home.string() + ":/usr/sbin/nologin";
    std::istringstream system_users(ReadFileBytes("/etc/passwd"));
    for (std::string line; std::getline(system_users, line);) {
      std::vector<std::string> fields;
      std::istringstream split(line);
      for (std::string field; std::getline(split, field, ':');) fields.push_back(field);
      if (fields.size() == 7 && fields[2] == std::to_string(user)) {
        own = fields[0] + ":x:" + fields[2] + ":" + fields[3] + ":" + fields[4] + ":" +
              home.string() + ":" + fields[6];
      } else {
        users += line + "\n";
      }
    }
    users += own + "\n";
    std::filesystem::permissions(database_.Path(), static_cast<std::filesystem::perms>(0755));
    WriteFileBytes(database_ / "passwd", users);
    std::filesystem::permissions(database_ / "passwd", static_cast<std::filesystem::perms>(0644));
  }
  // Put before the command that runs the program (and before any change of user).
  std::string Prefix() const {
    return "unshare --mount --propagation private sh -c 'mount --bind " +
           (database_ / "passwd").string() + " /etc/passwd && exec \"$0\" \"$@\"'";
  }

 private:
  TempDir database_;
};

}  // namespace yulira::testing
