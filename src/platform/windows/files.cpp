#include "platform/files.h"

#include <windows.h>

#include "base/run_error.h"

// Windows matches names without regard to case, takes "\" and "/" alike and drops blanks at the
// end of a name by itself, so paths go to it as they are.
namespace yulira::platform {
namespace {

[[noreturn]] void RaiseLastError(FileAction action) {
  throw RunError(ErrorNumberFor(static_cast<int>(GetLastError()), action));
}

HANDLE AsHandle(NativeHandle handle) { return reinterpret_cast<HANDLE>(handle); }
NativeHandle AsNative(HANDLE handle) { return reinterpret_cast<NativeHandle>(handle); }

}  // namespace

bool DriveExists(char letter) {
  const char upper = static_cast<char>(letter & ~0x20);
  if (upper < 'A' || upper > 'Z') return false;
  return (GetLogicalDrives() >> (upper - 'A')) & 1;
}

ResolvedPath ResolvePath(std::string_view path) {
  if (path.size() >= MAX_PATH) throw RunError(error::kBadFileName);
  const std::string name(path);
  return {name, GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES};
}

InputFile::~InputFile() {
  if (handle_ != kNoHandle) CloseHandle(AsHandle(handle_));
}

size_t InputFile::Read(char* buffer, size_t size) {
  DWORD count = 0;
  if (!ReadFile(AsHandle(handle_), buffer, static_cast<DWORD>(size), &count, nullptr)) {
    RaiseLastError(FileAction::OpenForReading);
  }
  return count;
}

InputFile OpenForReading(std::string_view path) {
  const std::string name = ResolvePath(path).path;
  const HANDLE handle = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) RaiseLastError(FileAction::OpenForReading);
  InputFile file(AsNative(handle));
  if (GetFileType(handle) != FILE_TYPE_DISK) throw RunError(error::kPathFileAccess);
  return file;
}

FileIdentity InputFile::Identity() const {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(AsHandle(handle_), &info)) return {};
  return {info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

std::string CurrentDirectory() {
  char buffer[MAX_PATH + 1];
  const DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
  return length > 0 && length <= MAX_PATH ? std::string(buffer, length) : std::string();
}

}  // namespace yulira::platform
