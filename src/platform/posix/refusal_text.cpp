/*
 * Builds the message for a failed open, adding owner and mode only where they may explain it.
 */
#include "platform/posix/refusal_text.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/error_map.h"
#include "platform/posix/trust_rules.h"

namespace yulira::platform::posix {

std::string OpenRefusalText(int host_error, const struct stat& file) {
  std::string text = HostErrorText(host_error);
  if (host_error != EACCES || file.st_uid == geteuid()) return text;
  // The mask drops the file type and leaves at most four octal digits: 0100644 prints as "0644".
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(file.st_mode & 07777));
  return text.append("; the file is owned by ")
      .append(UserText(file.st_uid))
      .append(", mode ")
      .append(mode);
}

}  // namespace yulira::platform::posix
