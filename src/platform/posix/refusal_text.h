#pragma once

#include <sys/stat.h>

#include <string>

namespace yulira::platform::posix {

// The host's words for a refused open of an existing file (errno `host_error`); where it was
// refused for permission and the file is another user's, whose it is and its mode after them:
// "Permission denied; the file is owned by uid 1001 (alice), mode 0644". The user's name is looked
// up only then.
std::string OpenRefusalText(int host_error, const struct stat& file);

}  // namespace yulira::platform::posix
