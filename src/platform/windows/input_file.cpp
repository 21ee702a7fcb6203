/*
 * Opens a configuration file for reading and raises a refusal with the most exact reason Windows
 * lets it find. The InputFile owns the handle and keeps the path and concern, so that a later
 * failure in Read can name them.
 */
#include "platform/input_file.h"

#include <windows.h>

#include "base/run_error.h"
#include "platform/windows/handles.h"
#include "platform/windows/missing_directory.h"

namespace yulira::platform {

using windows::AsHandle;
using windows::AsNative;
using windows::IdentityOf;

InputFile::~InputFile() {
  if (handle_ != kNoHandle) CloseHandle(AsHandle(handle_));
}

size_t InputFile::Read(char* buffer, size_t size) {
  DWORD count = 0;
  // At the end of the file the call succeeds with a count of 0, so 0 is no error.
  if (!ReadFile(AsHandle(handle_), buffer, static_cast<DWORD>(size), &count, nullptr)) {
    RaiseHostError(FileAction::ReadConfiguration, concern_, path_, "reading");
  }
  return count;
}

InputFile OpenForReading(std::string_view path, Concern concern, ReadPurpose) {
  const std::string name = ResolvePath(path, concern).path;
  const HANDLE handle = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // Kept because GetFileAttributesA below may replace the last error.
    const DWORD refusal = GetLastError();
    // Must come before the attributes are asked for: RaiseMissingDirectory reads the last error
    // itself.
    if (windows::IsNoPathError(refusal)) windows::RaiseMissingDirectory(concern, name);
    // Windows opens no directory as a file, and says only that access is denied.
    const DWORD attributes = GetFileAttributesA(name.c_str());
    if (refusal == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      Raise(error::kPathFileAccess, concern, name, "a directory, not a regular file");
    }
    // Put back for RaiseHostError, which takes its code from there.
    SetLastError(refusal);
    RaiseHostError(FileAction::OpenConfiguration, concern, name);
  }
  InputFile file(AsNative(handle), name, concern);
  // Asked once `file` owns the handle, so that raising here closes it.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    Raise(error::kPathFileAccess, concern, name, "a device, not a regular file");
  }
  return file;
}

FileIdentity InputFile::Identity() const { return IdentityOf(AsHandle(handle_)); }

}  // namespace yulira::platform
