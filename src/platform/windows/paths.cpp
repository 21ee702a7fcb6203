#include "platform/paths.h"

#include <windows.h>

#include "base/run_error.h"
#include "platform/windows/handles.h"

// Windows matches names without regard to case, takes "\" and "/" alike and drops blanks at the
// end of a name by itself, so paths go to it as they are.
namespace yulira::platform {

bool DriveExists(char letter) {
  const char upper = static_cast<char>(letter & ~0x20);
  if (upper < 'A' || upper > 'Z') return false;
  return (GetLogicalDrives() >> (upper - 'A')) & 1;
}

bool HostHasDrives() { return true; }

ResolvedPath ResolvePath(std::string_view path, Concern concern) {
  if (path.size() >= MAX_PATH) {
    Raise(error::kBadFileName, concern, std::string(path),
          "the path is longer than the " + std::to_string(MAX_PATH - 1) +
              " characters Windows takes");
  }
  const std::string name(path);
  return {name, GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES};
}

std::string CurrentDirectory() {
  char buffer[MAX_PATH + 1];
  const DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
  return length > 0 && length <= MAX_PATH ? std::string(buffer, length) : std::string();
}

// The display hosts here find every path whole already.
std::string WholePath(std::string_view found_path) { return std::string(found_path); }

}  // namespace yulira::platform
