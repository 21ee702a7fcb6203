/*
 * Opens and reads input files on Windows, and answers which drives exist, whether a path names
 * something and what the current directory is. OpenForReading passes its path through ResolvePath
 * first, then hands the handle to an InputFile, whose destructor closes it.
 */
#include "platform/files.h"

#include <windows.h>

#include "base/run_error.h"
#include "platform/windows/handles.h"

// Windows matches names without regard to case, takes "\" and "/" alike and drops blanks at the
// end of a name by itself, so paths go to it as they are.
namespace yulira::platform {
namespace {

using windows::AsHandle;
using windows::AsNative;
using windows::IdentityOf;
using windows::RaiseLastError;

}  // namespace

bool DriveExists(char letter) {
  // Clearing this bit makes a small letter capital: 'c' (0x63) becomes 'C' (0x43).
  const char upper = static_cast<char>(letter & ~0x20);
  if (upper < 'A' || upper > 'Z') return false;
  // Bit 0 stands for A, so 'C' is looked up by shifting 2 places.
  return (GetLogicalDrives() >> (upper - 'A')) & 1;
}

ResolvedPath ResolvePath(std::string_view path) {
  // MAX_PATH counts the closing null, so 259 characters is the longest path let through.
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
  // The handle already belongs to `file`, so this throw closes it.
  if (GetFileType(handle) != FILE_TYPE_DISK) throw RunError(error::kPathFileAccess);
  return file;
}

FileIdentity InputFile::Identity() const { return IdentityOf(AsHandle(handle_)); }

std::string CurrentDirectory() {
  char buffer[MAX_PATH + 1];
  const DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
  // Zero means failure, and a length above MAX_PATH is the size a larger buffer would need; both
  // give an empty string.
  return length > 0 && length <= MAX_PATH ? std::string(buffer, length) : std::string();
}

}  // namespace yulira::platform
