#pragma once

#include <cstddef>
#include <string_view>

#include "platform/native_handle.h"
#include "platform/paths.h"

namespace yulira::platform {

// A file open for reading, closed when it goes out of scope.
class InputFile {
 public:
  explicit InputFile(NativeHandle handle) : handle_(handle) {}
  ~InputFile();
  InputFile(InputFile&& other) noexcept : handle_(other.handle_) { other.handle_ = kNoHandle; }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  InputFile& operator=(InputFile&&) = delete;

  // Up to `size` bytes into `buffer`; 0 at the end of the file.
  size_t Read(char* buffer, size_t size);
  FileIdentity Identity() const;

 private:
  NativeHandle handle_;
};

// What a file is read for, which decides whom a root run believes.
enum class ReadPurpose {
  Orders,   // the configuration: it names the files a run replaces
  Viewing,  // a display file shown on the terminal: nothing is done by what it says
};

// Opens an existing regular file for reading: 53 when it does not exist, 75 for a directory or
// anything that is not a regular file, and the mapped number for any other refusal. Run as
// root, a file read for its orders that another user could have written or put there is
// refused with 75 before a byte of it is read.
InputFile OpenForReading(std::string_view path, ReadPurpose purpose = ReadPurpose::Orders);

}  // namespace yulira::platform
