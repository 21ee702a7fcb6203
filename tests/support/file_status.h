#pragma once

#include <sys/stat.h>
#include <sys/types.h>

namespace yulira::testing {

// A file's status as the rules about owners and modes read it: only owner, group and mode set.
inline struct stat FileStatus(uid_t owner, gid_t group, mode_t mode) {
  struct stat status = {};
  status.st_uid = owner;
  status.st_gid = group;
  status.st_mode = mode;
  return status;
}

}  // namespace yulira::testing
