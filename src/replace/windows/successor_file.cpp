/*
 * Creates a new file beside a display file, under a name no other file has. CreateSuccessor asks
 * SuccessorPath for a name on each attempt, and the caller's digits carry over from one to the
 * next. Keeping the display file's directory lets a later rename stay on one volume.
 */
#include "replace/windows/successor_file.h"

#include <utility>

#include "platform/process.h"
#include "platform/windows/termination.h"
#include "platform/windows/wide_text.h"

namespace yulira::replace::windows {

using namespace platform;
using namespace platform::windows;

std::string DirectoryOf(const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  // The separator is kept so that a name can be appended directly: "C:\bbs\xmas.ans" gives
  // "C:\bbs\".
  return separator == std::string::npos ? "" : path.substr(0, separator + 1);
}

std::wstring DirectoryOf(const std::wstring& path) {
  const size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? L"" : path.substr(0, separator + 1);
}

// The name is made in UTF-8, where successor_name.h cuts it, and read back as UTF-8.
std::wstring SuccessorPath(const std::wstring& path, SuccessorDigits& digits) {
  const std::wstring directory = DirectoryOf(path);
  const std::string name = Utf8Of(std::wstring_view(path).substr(directory.size()));
  return directory + Widened(SuccessorName(name, NextSuccessorDigits(digits)));
}

Successor CreateSuccessor(const std::wstring& path, SuccessorDigits& digits) {
  for (int attempt = 0; attempt < kSuccessorAttempts; ++attempt) {
    std::wstring successor = SuccessorPath(path, digits);
    // Made and noted in one hold: a stop finds it noted, or finds no file.
    const TerminationHold hold;
    // CREATE_NEW makes the check for an existing file and the creation one step. DELETE and
    // WRITE_DAC are asked for here because a handle's rights are fixed when it is opened.
    const HANDLE file = CreateFileW(successor.c_str(), GENERIC_WRITE | DELETE | WRITE_DAC, 0,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return {NotedFile(file, std::move(successor)), file, 0};
    const DWORD error = GetLastError();
    // Only a taken name is worth another attempt.
    if (error != ERROR_FILE_EXISTS) return {NotedFile(), INVALID_HANDLE_VALUE, error};
  }
  return {NotedFile(), INVALID_HANDLE_VALUE, ERROR_FILE_EXISTS};
}

}  // namespace yulira::replace::windows
