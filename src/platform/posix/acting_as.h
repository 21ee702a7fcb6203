#pragma once

#include <sys/fsuid.h>
#include <sys/types.h>

// A run as root acting, for the file system alone, as another user and group: what it makes
// meanwhile is that user's from its first moment, and what it may make is what that user may.
// Only root can set them; for anyone else the object changes nothing.
namespace yulira::platform::posix {

class ActingAs {
 public:
  ActingAs(uid_t user, gid_t group) noexcept
      : group_(static_cast<gid_t>(setfsgid(group))), user_(static_cast<uid_t>(setfsuid(user))) {}
  ~ActingAs() {
    setfsuid(user_);
    setfsgid(group_);
  }
  ActingAs(const ActingAs&) = delete;
  ActingAs& operator=(const ActingAs&) = delete;

 private:
  gid_t group_;  // set first, put back last
  uid_t user_;
};

}  // namespace yulira::platform::posix
