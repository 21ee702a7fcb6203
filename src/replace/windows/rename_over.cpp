/*
 * Renames one file over another in at most two attempts. The first sets the rename on a handle
 * opened with DELETE access; MoveFileExW follows only if that open failed or the rename got an
 * error that IsNotOffered lists. Any other failure is final, and held_open is judged from the last
 * error recorded.
 */
#include "replace/windows/rename_over.h"

#include <cstring>
#include <vector>

namespace yulira::replace::windows {
namespace {

// FILE_RENAME_INFO as FileRenameInfoEx takes it: flags in place of ReplaceIfExists.
struct RenameInfoEx {
  DWORD Flags;
  HANDLE RootDirectory;
  DWORD FileNameLength;
  WCHAR FileName[1];
};
constexpr FILE_INFO_BY_HANDLE_CLASS kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD kReplaceIfExists = 0x1;
constexpr DWORD kPosixSemantics = 0x2;

// What a volume or a Windows without the POSIX-semantics rename answers.
bool IsNotOffered(DWORD error) {
  return error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED ||
         error == ERROR_INVALID_FUNCTION || error == ERROR_CALL_NOT_IMPLEMENTED;
}

}  // namespace

RenameOutcome RenameOver(const std::wstring& from, const std::wstring& to) {
  RenameOutcome outcome;
  const HANDLE moving =
      CreateFileW(from.c_str(), DELETE | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (moving != INVALID_HANDLE_VALUE) {
    const size_t name_bytes = to.size() * sizeof(wchar_t);
    // The vector starts zeroed, so RootDirectory stays null and the name ends in a zero: the
    // struct's own WCHAR leaves room for it. FileNameLength counts bytes without that zero, so 4
    // characters give 8.
    std::vector<unsigned char> buffer(sizeof(RenameInfoEx) + name_bytes);
    auto* info = reinterpret_cast<RenameInfoEx*>(buffer.data());
    info->Flags = kReplaceIfExists | kPosixSemantics;
    info->FileNameLength = static_cast<DWORD>(name_bytes);
    std::memcpy(info->FileName, to.c_str(), name_bytes);
    outcome.done = SetFileInformationByHandle(moving, kFileRenameInfoEx, info,
                                              static_cast<DWORD>(buffer.size())) != 0;
    // Read before CloseHandle, which may change the thread's last error.
    outcome.error = outcome.done ? 0 : GetLastError();
    CloseHandle(moving);
    outcome.posix_offered = outcome.done || !IsNotOffered(outcome.error);
    if (outcome.done) return outcome;
  }
  // Also taken when the source could not be opened, since posix_offered is then still false.
  if (!outcome.posix_offered) {
    outcome.done =
        MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    outcome.error = outcome.done ? 0 : GetLastError();
  }
  outcome.held_open = !outcome.done && IsHeldOpen(outcome.error);
  return outcome;
}

}  // namespace yulira::replace::windows
