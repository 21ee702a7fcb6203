#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "base/run_error.h"
#include "platform/error_map.h"
#include "platform/native_handle.h"
#include "platform/paths.h"
#include "platform/windows/wide_text.h"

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

// Removes the file at the path, one with the read-only attribute too (an old file's second name
// has the old file's attributes).
inline bool DeleteEvenReadOnly(const wchar_t* path) {
  if (DeleteFileW(path)) return true;
  if (GetLastError() != ERROR_ACCESS_DENIED) return false;
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0 ||
      !SetFileAttributesW(path, attributes & ~DWORD{FILE_ATTRIBUTE_READONLY})) {
    return false;
  }
  return DeleteFileW(path);
}

// The longest path Windows' calls take, in UTF-16 code units, its final NUL not counted.
inline constexpr size_t kLongestPath = MAX_PATH - 1;

// The full path Windows makes of a path, as the run names a display file by it: trailing dots
// and blanks dropped, "/" made "\\", a DOS device name as \\.\NAME; 64 when it is longer than
// Windows takes; the error is about `concern`.
inline std::wstring FullPath(std::string_view path, Concern concern) {
  const std::wstring wide = Widened(path);
  std::wstring full(MAX_PATH + 1, L'\0');
  const DWORD length =
      GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length == 0 || length > kLongestPath) {
    Raise(error::kBadFileName, concern, std::string(path),
          "its full path is longer than the " + std::to_string(kLongestPath) +
              " characters Windows takes");
  }
  full.resize(length);
  return full;
}

// The device a path names in Windows' device namespace: \\.\COM1, or a DOS device name that
// Windows takes for one wherever it stands (CON, con.bbs, C:\WC\NUL, LPT1), by the name Windows
// gives it (COM1, con, NUL); nothing for any other path.
inline std::optional<std::string> DeviceNamed(std::string_view path, Concern concern) {
  constexpr std::wstring_view kDevices = L"\\\\.\\";
  const std::wstring full = FullPath(path, concern);
  if (!std::wstring_view(full).starts_with(kDevices)) return std::nullopt;
  return Narrowed(std::wstring_view(full).substr(kDevices.size()), path);
}

}  // namespace yulira::platform::windows
