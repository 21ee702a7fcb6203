#include <windows.h>

#include <cstdio>
#include <string>

#include "base/ascii.h"
#include "base/run_error.h"
#include "platform/files.h"
#include "platform/native_file.h"
#include "platform/windows/handles.h"

// Display files on Windows: the new contents go into a new file in the same directory, which
// MoveFileEx puts in the old file's place once every file of the run is written.
namespace yulira::platform {
namespace {

using windows::AsHandle;
using windows::AsNative;
using windows::IdentityOf;
using windows::RaiseLastError;

std::string FullPath(const std::string& path) {
  char buffer[MAX_PATH + 1];
  const DWORD length = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
  if (length == 0 || length > MAX_PATH) throw RunError(error::kBadFileName);
  return std::string(buffer, length);
}

// A new file under an unused name beside the target, ".NAME." and a number; an existing file of
// that name is never opened.
HANDLE CreateTemporary(const std::string& target, std::string& name) {
  const size_t separator = target.find_last_of("\\/");
  const std::string directory =
      separator == std::string::npos ? "" : target.substr(0, separator + 1);
  const std::string base = target.substr(directory.size(), 200);
  char suffix[32];
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::snprintf(suffix, sizeof suffix, ".%08lx%04x", GetCurrentProcessId() ^ GetTickCount(),
                  static_cast<unsigned>(attempt));
    name = directory + "." + base + suffix;
    const HANDLE handle = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) {
      if (handle == INVALID_HANDLE_VALUE) name.clear();
      return handle;
    }
  }
  name.clear();
  return INVALID_HANDLE_VALUE;
}

}  // namespace

OutputFile OpenDisplayFile(std::string_view path, size_t buffer_size,
                           const FileIdentity& never_replaced) {
  DisplayTarget target;
  target.name = FullPath(ResolvePath(path).path);
  // Opened without truncating: a read-only file, a directory, or a file another program holds
  // without sharing is refused (75, 70) and left as it is.
  const HANDLE existing = CreateFileA(target.name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const bool exists = existing != INVALID_HANDLE_VALUE;
  if (!exists && GetLastError() != ERROR_FILE_NOT_FOUND) RaiseLastError(FileAction::Create);
  if (exists) {
    target.replaced_file = IdentityOf(existing);
    if (*target.replaced_file == never_replaced) {
      CloseHandle(existing);
      throw RunError(error::kFileAlreadyOpen);
    }
    if (GetFileType(existing) != FILE_TYPE_DISK) {
      return OutputFile(AsNative(existing), buffer_size, std::move(target));  // a device
    }
  }
  const HANDLE temporary = CreateTemporary(target.name, target.temporary_name);
  if (temporary == INVALID_HANDLE_VALUE) {
    if (!exists) RaiseLastError(FileAction::Create);
    const DWORD reason = GetLastError();
    if (reason != ERROR_ACCESS_DENIED) {
      CloseHandle(existing);
      SetLastError(reason);
      RaiseLastError(FileAction::Create);
    }
    // The directory takes no new file, but the file may be written: in place.
    target.truncate_before_writing = true;
    return OutputFile(AsNative(existing), buffer_size, std::move(target));
  }
  if (exists) CloseHandle(existing);
  return OutputFile(AsNative(temporary), buffer_size, std::move(target));
}

namespace native {

void WriteAll(NativeHandle handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD count = 0;
    if (!WriteFile(AsHandle(handle), bytes.data(), static_cast<DWORD>(bytes.size()), &count,
                   nullptr)) {
      RaiseLastError(FileAction::Write);
    }
    bytes.remove_prefix(count);
  }
}

void Truncate(NativeHandle handle) {
  if (SetFilePointer(AsHandle(handle), 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
      !SetEndOfFile(AsHandle(handle))) {
    RaiseLastError(FileAction::Write);
  }
}

void FlushToDisk(NativeHandle handle) {
  if (!FlushFileBuffers(AsHandle(handle))) RaiseLastError(FileAction::Close);
}

void Close(NativeHandle handle) {
  if (!CloseHandle(AsHandle(handle))) RaiseLastError(FileAction::Close);
}

void CloseQuietly(NativeHandle handle) noexcept { CloseHandle(AsHandle(handle)); }

void Replace(const DisplayTarget& target) {
  if (!MoveFileExA(target.temporary_name.c_str(), target.name.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    RaiseLastError(FileAction::Create);
  }
}

void Discard(const DisplayTarget& target) noexcept {
  if (!target.temporary_name.empty()) DeleteFileA(target.temporary_name.c_str());
}

bool SameTarget(const DisplayTarget& first, const DisplayTarget& second) {
  const bool same_file = first.replaced_file && first.replaced_file == second.replaced_file;
  return same_file || base::SameIgnoringCase(first.name, second.name);
}

}  // namespace native
}  // namespace yulira::platform
