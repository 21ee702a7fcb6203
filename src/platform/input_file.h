#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "base/run_error.h"
#include "platform/native_handle.h"
#include "platform/paths.h"

namespace yulira::platform {

// A file open for reading, closed when it goes out of scope; it knows its path as found and what
// its errors concern.
class InputFile {
 public:
  InputFile(NativeHandle handle, std::string path, yulira::Concern concern)
      : handle_(handle), path_(std::move(path)), concern_(concern) {}
  ~InputFile();
  InputFile(InputFile&& other) noexcept
      : handle_(other.handle_), path_(std::move(other.path_)), concern_(other.concern_) {
    other.handle_ = kNoHandle;
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  InputFile& operator=(InputFile&&) = delete;

  // Up to `size` bytes into `buffer`; 0 at the end of the file.
  size_t Read(char* buffer, size_t size);
  FileIdentity Identity() const;
  const std::string& Path() const { return path_; }

 private:
  NativeHandle handle_;
  std::string path_;
  yulira::Concern concern_;
};

// What a file is read for, which decides whom a root run believes.
enum class ReadPurpose {
  Orders,   // the configuration: it names the files a run replaces
  Viewing,  // a display file shown on the terminal: nothing is done by what it says
};

// Opens an existing regular file for reading: 53 when it does not exist, 75 for a directory or
// anything that is not a regular file, and the mapped number for any other refusal. Run as
// root, a file read for its orders that another user could have written or put there is
// refused with 75 before a byte of it is read. Its errors are about `concern`.
InputFile OpenForReading(std::string_view path, Concern concern,
                         ReadPurpose purpose = ReadPurpose::Orders);

}  // namespace yulira::platform
