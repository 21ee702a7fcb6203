#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Files by path on a case-sensitive host for configurations written for case-insensitive ones.
// Every failure raises the run's error with the number the operating system's reason maps to.
namespace yulira::platform {

// What was being done when the operating system refused: the same reason can mean different
// things (no space when creating a name is a full directory, when writing a full disk).
enum class FileAction { kOpenForReading, kCreate, kWrite, kClose };

// The error number for an errno value met during the given action.
int ErrorNumberFor(int errno_value, FileAction action);

// A path with its existing components found without regard to letter case.
struct ResolvedPath {
  std::string path;     // what to hand to the operating system
  bool exists = false;  // the last component names something that exists
};

// Splits the path at "/" and "\", finds each directory component (an exact match first, else
// the first of the case-insensitive matches in byte order) and then the last component the same
// way, also with its trailing blanks dropped when nothing matches with them. Raises 76 when a
// directory on the way is missing or is not a directory, 64 when the path is too long.
ResolvedPath ResolvePath(std::string_view path);

// A file open for reading, closed when it goes out of scope.
class InputFile {
 public:
  explicit InputFile(int descriptor) : descriptor_(descriptor) {}
  ~InputFile();
  InputFile(InputFile&& other) noexcept : descriptor_(other.descriptor_) { other.descriptor_ = -1; }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  InputFile& operator=(InputFile&&) = delete;

  // Up to `size` bytes into `buffer`; 0 at the end of the file.
  size_t Read(char* buffer, size_t size);

 private:
  int descriptor_;
};

// Opens an existing regular file for reading: 53 when it does not exist, 75 for a directory or
// anything that is not a regular file, and the mapped number for any other refusal.
InputFile OpenForReading(std::string_view path);

}  // namespace yulira::platform
