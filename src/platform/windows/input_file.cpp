/*
 * Opens a file for reading, refusing devices and directories with words of their own, and reads it
 * in pieces through a handle that InputFile owns and closes. A refused open is explained from the
 * most specific cause to the general one: missing directory, path that is a directory, then the
 * system's own error.
 */
#include "platform/input_file.h"

#include <windows.h>

#include <optional>
#include <string>

#include "base/run_error.h"
#include "platform/windows/handles.h"
#include "platform/windows/missing_directory.h"
#include "platform/windows/wide_text.h"

namespace yulira::platform {

using windows::AsHandle;
using windows::AsNative;
using windows::IdentityOf;

InputFile::~InputFile() {
  if (handle_ != kNoHandle) CloseHandle(AsHandle(handle_));
}

size_t InputFile::Read(char* buffer, size_t size) {
  DWORD count = 0;
  if (!ReadFile(AsHandle(handle_), buffer, static_cast<DWORD>(size), &count, nullptr)) {
    RaiseHostError(FileAction::ReadConfiguration, concern_, path_, "reading");
  }
  // May be less than `size`; 0 at the end of the file.
  return count;
}

InputFile OpenForReading(std::string_view path, Concern concern, ReadPurpose) {
  const std::string name = ResolvePath(path, concern).path;
  // A device (CON, COM1) is refused by its name: opening one may wait for it, or fail in words
  // about handles.
  if (const std::optional<std::string> device = windows::DeviceNamed(name, concern)) {
    Raise(error::kPathFileAccess, concern, name, "a device (" + *device + "), not a regular file");
  }
  const std::wstring wide = windows::Widened(name);
  // Others may go on reading and writing the file, but without FILE_SHARE_DELETE nobody can delete
  // or rename it while it is open here.
  const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD refusal = GetLastError();
    // No call has come between, so the last error that RaiseMissingDirectory reads is still this
    // refusal.
    if (windows::IsNoPathError(refusal)) windows::RaiseMissingDirectory(concern, name);
    // Windows opens no directory as a file, and says only that access is denied.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so it is ruled out before
    // that bit is tested.
    if (refusal == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      Raise(error::kPathFileAccess, concern, name, "a directory, not a regular file");
    }
    // GetFileAttributesW may have changed the last error, which RaiseHostError reads.
    SetLastError(refusal);
    RaiseHostError(FileAction::OpenConfiguration, concern, name);
  }
  // Owns the handle before the type is checked, so that the refusal below closes it too.
  InputFile file(AsNative(handle), name, concern);
  // Catches a device that its name did not show.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    Raise(error::kPathFileAccess, concern, name, "a device, not a regular file");
  }
  return file;
}

FileIdentity InputFile::Identity() const { return IdentityOf(AsHandle(handle_)); }

}  // namespace yulira::platform
