#pragma once

#include <windows.h>

#include "base/run_error.h"
#include "platform/error_map.h"
#include "platform/native_handle.h"
#include "platform/paths.h"

// What the Windows file code shares: HANDLEs in and out of the host-neutral handle type, and the
// run's error for the last failure.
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

}  // namespace yulira::platform::windows
