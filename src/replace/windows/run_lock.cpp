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
constexpr const wchar_t* kLockName = L".yulira.lock";
constexpr int kLockAttempts = 400;   // 10 s
constexpr DWORD kAttemptPause = 25;  // ms
constexpr int kLockSeconds = kLockAttempts * kAttemptPause / 1000;

enum class LockFile {
  Free,     // none is there
  Stale,    // one a power cut left: nobody has it open
  Held,     // a running process has it open, unshared (or is removing it)
  Unknown,  // the directory cannot tell (it takes no new file from this run)
};

// What is at the lock file's name, asked by an open that shares everything and changes nothing.
LockFile LockFileAt(const std::wstring& path) {
  // Reading is asked for: an open for attributes alone passes any sharing.
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return LockFile::Stale;
  }
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
      return LockFile::Free;
    case ERROR_SHARING_VIOLATION:
      return LockFile::Held;
    case ERROR_ACCESS_DENIED:  // being removed by the run that held it, or another's
      return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES ? LockFile::Held
                                                                         : LockFile::Unknown;
    default:
      return LockFile::Unknown;
  }
}

// The directory as the POSIX run names it, without its separator (but for a drive's root).
std::string Shown(const std::string& directory) {
  return directory.size() > 3 ? directory.substr(0, directory.size() - 1) : directory;
}

}  // namespace

Turn TakeTurn(const std::wstring& directory, const std::string& directory_shown, Concern concern,
              const std::string& file, TurnActs acts) {
  const std::wstring path = directory + kLockName;
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    switch (LockFileAt(path)) {
      case LockFile::Free: {
        if (!acts.make) return {};
        const HANDLE lock = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (lock != INVALID_HANDLE_VALUE) return {lock, {}};
        const DWORD reason = GetLastError();
        // Made by another run meanwhile: asked again. Otherwise the directory takes no new file
        // from this run, and opening the display file tells why.
        if (reason != ERROR_FILE_EXISTS && reason != ERROR_SHARING_VIOLATION) return {};
        continue;
      }
      case LockFile::Stale:
        if (!acts.remove) return {};  // a run removes it and takes its turn
        if (DeleteFileW(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND) continue;
        if (GetLastError() != ERROR_SHARING_VIOLATION && GetLastError() != ERROR_ACCESS_DENIED) {
          return {};
        }
        Sleep(kAttemptPause);  // another process has it open for a moment
        continue;
      case LockFile::Held:
        if (!acts.wait) {
          return {std::nullopt, "another process holds " + Shown(directory_shown) + " now (by " +
                                    directory_shown + ".yulira.lock): a run waits up to " +
                                    std::to_string(kLockSeconds) +
                                    " s for it, then ends with error 70"};
        }
        Sleep(kAttemptPause);
        continue;
      case LockFile::Unknown:
        return {};
    }
  }
  // Any process that may add files there can hold the lock file, not only a run.
  Raise(error::kFileInUse, concern, file,
        "another process has held " + Shown(directory_shown) + " for " +
            std::to_string(kLockSeconds) + " s");
}

}  // namespace yulira::replace::windows
