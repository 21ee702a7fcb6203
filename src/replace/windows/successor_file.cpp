#include "replace/windows/successor_file.h"

#include <utility>

#include "platform/process.h"
#include "platform/windows/termination.h"

namespace yulira::replace::windows {

using namespace platform;
using namespace platform::windows;

std::string DirectoryOf(const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? "" : path.substr(0, separator + 1);
}

Successor CreateSuccessor(const std::string& path, SuccessorDigits& digits) {
  const std::string directory = DirectoryOf(path);
  const std::string name = path.substr(directory.size());
  for (int attempt = 0; attempt < kSuccessorAttempts; ++attempt) {
    std::string path = directory + SuccessorName(name, NextSuccessorDigits(digits));
    // Made and noted in one hold: a stop finds it noted, or finds no file.
    const TerminationHold hold;
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE | DELETE | WRITE_DAC, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return {NotedFile(file, std::move(path)), file, 0};
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS) return {NotedFile(), INVALID_HANDLE_VALUE, error};
  }
  return {NotedFile(), INVALID_HANDLE_VALUE, ERROR_FILE_EXISTS};
}

}  // namespace yulira::replace::windows
