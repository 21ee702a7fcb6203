#include "platform/paths.h"

#include <windows.h>

#include "base/run_error.h"
#include "platform/windows/handles.h"
#include "platform/windows/wide_text.h"

// Windows matches names without regard to case, takes "\" and "/" alike and drops blanks at the
// end of a name by itself, so paths go to it as they are.
namespace yulira::platform {

using windows::kLongestPath;

bool DriveExists(char letter) {
  const char upper = static_cast<char>(letter & ~0x20);
  if (upper < 'A' || upper > 'Z') return false;
  return (GetLogicalDrives() >> (upper - 'A')) & 1;
}

bool HostHasDrives() { return true; }

ResolvedPath ResolvePath(std::string_view path, Concern concern) {
  const std::wstring wide = windows::Widened(path);
  if (wide.size() > kLongestPath) {
    Raise(error::kBadFileName, concern, std::string(path),
          "the path is longer than the " + std::to_string(kLongestPath) +
              " characters Windows takes");
  }
  return {std::string(path), GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES};
}

std::string CurrentDirectory() {
  wchar_t buffer[MAX_PATH + 1];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH + 1, buffer);
  return length > 0 && length <= MAX_PATH ? windows::Utf8Of({buffer, length}) : std::string();
}

// The display hosts here find every path whole already.
std::string WholePath(std::string_view found_path) { return std::string(found_path); }

std::string_view WholePathAdvice() {
  return "write the whole path, from its drive (C:\\WC\\DISP\\XMAS.BBS): a scheduled task "
         "starts in C:\\Windows\\System32 unless its start folder is set";
}

}  // namespace yulira::platform
