#pragma once

#include <windows.h>

#include <string>

#include "base/run_error.h"
#include "platform/error_map.h"
#include "platform/native_handle.h"
#include "platform/paths.h"

// What the Windows file code shares: HANDLEs in and out of the host-neutral handle type, the
// identity of an open file, its removal by handle, and the full form of a path.
namespace yulira::platform::windows {

inline HANDLE AsHandle(NativeHandle handle) { return reinterpret_cast<HANDLE>(handle); }
inline NativeHandle AsNative(HANDLE handle) { return reinterpret_cast<NativeHandle>(handle); }

// Which file the handle is open on.
inline FileIdentity IdentityOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return {};
  return {info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// Marks the open file to go once its last handle closes (the handle was opened with DELETE).
inline bool MarkForDeletion(HANDLE file) {
  FILE_DISPOSITION_INFO disposition = {};
  disposition.DeleteFile = TRUE;
  return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

// The full path Windows makes of a path, as the run names a display file by it; 64 when it is
// longer than Windows takes; the error is about `concern`.
inline std::string FullPath(const std::string& path, Concern concern) {
  char buffer[MAX_PATH + 1];
  const DWORD length = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
  if (length == 0 || length > MAX_PATH) {
    Raise(error::kBadFileName, concern, path,
          "its full path is longer than the " + std::to_string(MAX_PATH - 1) +
              " characters Windows takes");
  }
  return std::string(buffer, length);
}

}  // namespace yulira::platform::windows
