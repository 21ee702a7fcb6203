#include "platform/windows/display_directory.h"

#include "base/run_error.h"
#include "platform/successor_name.h"
#include "platform/windows/handles.h"

namespace yulira::platform::windows {
namespace {

// The lock is a file that exists only while a run holds it, opened for writing and shared with
// nobody: only a process that may add files to the directory can make it, and no reader can
// open it, so no reader can keep a run waiting. It works on a share that two nodes use, which
// a named kernel object (one machine's) would not.
constexpr const char* kLockName = ".yulira.lock";
constexpr int kLockAttempts = 400;   // 10 s
constexpr DWORD kAttemptPause = 25;  // ms

bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES ||
         GetLastError() == ERROR_SHARING_VIOLATION;
}

// Opened unshared: a successor a running run holds refuses the open and stays.
void RemoveIfLeftBehind(const std::string& path) {
  const HANDLE file = CreateFileA(path.c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  BY_HANDLE_FILE_INFORMATION info;
  const DWORD not_regular = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  if (GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
      (info.dwFileAttributes & not_regular) == 0) {
    MarkForDeletion(file);
  }
  CloseHandle(file);
}

// The directory as the POSIX run names it, without its separator (but for a drive's root).
std::string Shown(const std::string& directory) {
  return directory.size() > 3 ? directory.substr(0, directory.size() - 1) : directory;
}

}  // namespace

std::optional<FileIdentity> DirectoryIdentity(const std::string& directory) {
  const HANDLE handle =
      CreateFileA(directory.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  const FileIdentity identity = IdentityOf(handle);
  CloseHandle(handle);
  return identity;
}

std::optional<HANDLE> LockDirectory(const std::string& directory, Concern concern,
                                    const std::string& file) {
  const std::string path = directory + kLockName;
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    const HANDLE lock = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (lock != INVALID_HANDLE_VALUE) return lock;
    const DWORD reason = GetLastError();
    if (reason == ERROR_FILE_EXISTS) {
      // Held by a running run, which refuses the removal; or left by a power cut, and removed.
      if (DeleteFileA(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND) continue;
      if (GetLastError() != ERROR_SHARING_VIOLATION && GetLastError() != ERROR_ACCESS_DENIED) {
        return std::nullopt;
      }
    } else if (reason != ERROR_SHARING_VIOLATION &&
               !(reason == ERROR_ACCESS_DENIED && Exists(path))) {
      return std::nullopt;  // a directory that takes no new file from this run
    }
    Sleep(kAttemptPause);
  }
  // Any process that may add files there can hold the lock file, not only a run.
  Raise(error::kPermissionDenied, concern, file,
        "another process has held " + Shown(directory) + " for " +
            std::to_string(kLockAttempts * kAttemptPause / 1000) + " s");
}

std::string TurnObstacle(const std::string& directory) {
  const std::string path = directory + kLockName;
  // A holder shares the file with nobody; one that a power cut left opens, and the next run
  // removes it.
  const HANDLE lock = CreateFileA(path.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (lock != INVALID_HANDLE_VALUE) {
    CloseHandle(lock);
    return {};
  }
  if (GetLastError() != ERROR_SHARING_VIOLATION) return {};
  return "another process holds " + Shown(directory) + " now (by " + path +
         "): a run waits up to " + std::to_string(kLockAttempts * kAttemptPause / 1000) +
         " s for it, then ends with error 70";
}

void ClearLeftBehind(const std::string& directory, const std::vector<std::string>& names) {
  WIN32_FIND_DATAA found;
  const HANDLE listing = FindFirstFileA((directory + "*").c_str(), &found);
  if (listing == INVALID_HANDLE_VALUE) return;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    for (const std::string& name : names) {
      if (IsSuccessorNameIgnoringCase(found.cFileName, name)) {
        RemoveIfLeftBehind(directory + found.cFileName);
        break;
      }
    }
  } while (FindNextFileA(listing, &found));
  FindClose(listing);
}

}  // namespace yulira::platform::windows
