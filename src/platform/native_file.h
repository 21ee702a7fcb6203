#pragma once

#include <string_view>

#include "platform/files.h"

// What each host provides for an open display file; OutputFile builds its buffering on these.
namespace yulira::platform::native {

// Writes all the bytes, raising the mapped error of the first failure.
void WriteAll(NativeHandle handle, std::string_view bytes);

// Cuts the file to length 0.
void Truncate(NativeHandle handle);

// Waits until the file's bytes are on the disk.
void FlushToDisk(NativeHandle handle);

// Closes the file, raising the mapped error of a failure; or ignoring it.
void Close(NativeHandle handle);
void CloseQuietly(NativeHandle handle) noexcept;

// Renames the temporary file over the target's name.
void Replace(const DisplayTarget& target);

// Removes the temporary file, if there is one, and lets go of the directory.
void Discard(const DisplayTarget& target) noexcept;

// Whether two targets end up as the same file.
bool SameTarget(const DisplayTarget& first, const DisplayTarget& second);

}  // namespace yulira::platform::native
