#include "replace/windows/run_lock.h"

#include "base/run_error.h"
#include "platform/windows/handles.h"

namespace yulira::replace::windows {

using namespace platform;
using namespace platform::windows;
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

// The directory as the POSIX run names it, without its separator (but for a drive's root).
std::string Shown(const std::string& directory) {
  return directory.size() > 3 ? directory.substr(0, directory.size() - 1) : directory;
}

}  // namespace

std::optional<HANDLE> TakeRunLock(const std::string& directory, Concern concern,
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
  Raise(error::kFileInUse, concern, file,
        "another process has held " + Shown(directory) + " for " +
            std::to_string(kLockAttempts * kAttemptPause / 1000) + " s");
}

std::string RunLockObstacle(const std::string& directory) {
  const std::string path = directory + kLockName;
  // A run that holds it shares the file with nobody; one that a power cut left opens, and the next
  // run removes it.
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

}  // namespace yulira::replace::windows
