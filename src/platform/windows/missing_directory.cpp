#include "platform/windows/missing_directory.h"

#include <windows.h>

#include "platform/error_map.h"
#include "platform/windows/wide_text.h"

namespace yulira::platform::windows {
namespace {

bool IsSeparator(wchar_t unit) { return unit == L'\\' || unit == L'/'; }

// Where the directories that may be missing begin: after a drive ("C:"), after the server of a
// network path ("\\server\"), or at the start.
size_t FirstDirectoryStart(const std::wstring& path) {
  if (path.size() >= 2 && path[1] == L':') return 2;
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    const size_t server_end = path.find_first_of(L"\\/", 2);
    return server_end == std::wstring::npos ? path.size() : server_end + 1;
  }
  return 0;
}

// A drive that is there but whose root cannot be reached (a SUBST or network drive whose target
// is gone, a card reader without a card) is a drive that is not ready, not a missing directory.
void RefuseUnreadyDrive(Concern concern, const std::string& path, const std::wstring& wide) {
  if (wide.size() < 2 || wide[1] != L':') return;
  const std::wstring root = wide.substr(0, 2) + L"\\";
  if (GetFileAttributesW(root.c_str()) != INVALID_FILE_ATTRIBUTES) return;
  Raise(error::kDeviceUnavailable, concern, path,
        "drive " + Utf8Of(wide.substr(0, 2)) +
            " cannot be reached (its target is gone, or it holds no disk): " +
            HostErrorText(static_cast<int>(GetLastError())));
}

}  // namespace

void RaiseMissingDirectory(Concern concern, const std::string& path) {
  const DWORD system_error = GetLastError();
  const std::wstring wide = Widened(path);
  RefuseUnreadyDrive(concern, path, wide);
  for (size_t end = wide.find_first_of(L"\\/", FirstDirectoryStart(wide));
       end != std::wstring::npos; end = wide.find_first_of(L"\\/", end + 1)) {
    const std::wstring directory = wide.substr(0, end);
    if (directory.empty() || IsSeparator(directory.back())) continue;  // the root, or "\\"
    const DWORD attributes = GetFileAttributesW(directory.c_str());
    const std::string shown = Narrowed(directory, path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      Raise(error::kPathNotFound, concern, path, "directory " + shown + " does not exist");
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      Raise(error::kPathNotFound, concern, path, "directory " + shown + ": not a directory");
    }
  }
  SetLastError(system_error);
  RaiseHostError(FileAction::FindPath, concern, path);
}

}  // namespace yulira::platform::windows
