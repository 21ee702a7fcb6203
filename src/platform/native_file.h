#pragma once

#include <string_view>

#include "platform/files.h"

// What each host provides for an open display file; OutputFile builds its buffering on these.
namespace yulira::platform::native {

// Writes all the bytes, raising the mapped error of the first failure.
void WriteAll(NativeHandle handle, std::string_view bytes);

// Closes the file, raising the mapped error of a failure; or ignoring it.
void Close(NativeHandle handle);
void CloseQuietly(NativeHandle handle) noexcept;

// Whether the path names the open file itself (same device and file number).
bool IsSameFile(NativeHandle handle, std::string_view path);

}  // namespace yulira::platform::native
