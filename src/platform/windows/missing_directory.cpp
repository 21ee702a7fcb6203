#include "platform/windows/missing_directory.h"

#include <windows.h>

#include "platform/error_map.h"

namespace yulira::platform::windows {
namespace {

bool IsSeparator(char byte) { return byte == '\\' || byte == '/'; }

// Where the directories that may be missing begin: after a drive ("C:"), after the server of a
// network path ("\\server\"), or at the start.
size_t FirstDirectoryStart(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':') return 2;
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    const size_t server_end = path.find_first_of("\\/", 2);
    return server_end == std::string::npos ? path.size() : server_end + 1;
  }
  return 0;
}

}  // namespace

void RaiseMissingDirectory(Concern concern, const std::string& path) {
  const DWORD system_error = GetLastError();
  for (size_t end = path.find_first_of("\\/", FirstDirectoryStart(path)); end != std::string::npos;
       end = path.find_first_of("\\/", end + 1)) {
    const std::string directory = path.substr(0, end);
    if (directory.empty() || IsSeparator(directory.back())) continue;  // the root, or "\\"
    const DWORD attributes = GetFileAttributesA(directory.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      Raise(error::kPathNotFound, concern, path, "directory " + directory + " does not exist");
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      Raise(error::kPathNotFound, concern, path, "directory " + directory + ": not a directory");
    }
  }
  SetLastError(system_error);
  RaiseHostError(FileAction::FindPath, concern, path);
}

}  // namespace yulira::platform::windows
