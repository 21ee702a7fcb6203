#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Files by path on a case-sensitive host for configurations written for case-insensitive ones.
// Every failure raises the run's error with the number the operating system's reason maps to.
namespace yulira::platform {

// An open file of the host: a descriptor on POSIX, a HANDLE on Windows.
using NativeHandle = std::intptr_t;
inline constexpr NativeHandle kNoHandle = -1;

// What was being done when the operating system refused: the same reason can mean different
// things (no space when creating a name is a full directory, when writing a full disk).
enum class FileAction { kOpenForReading, kCreate, kWrite, kClose };

// The error number for the host's error code (errno, or GetLastError on Windows) met during the
// given action.
int ErrorNumberFor(int host_error, FileAction action);

// Whether the host has the drive of a path such as "C:\WC\XMAS.CFG". A POSIX host has none.
bool DriveExists(char letter);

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
  explicit InputFile(NativeHandle handle) : handle_(handle) {}
  ~InputFile();
  InputFile(InputFile&& other) noexcept : handle_(other.handle_) { other.handle_ = kNoHandle; }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  InputFile& operator=(InputFile&&) = delete;

  // Up to `size` bytes into `buffer`; 0 at the end of the file.
  size_t Read(char* buffer, size_t size);

 private:
  NativeHandle handle_;
};

// Opens an existing regular file for reading: 53 when it does not exist, 75 for a directory or
// anything that is not a regular file, and the mapped number for any other refusal.
InputFile OpenForReading(std::string_view path);

// A display file being written: created or cut to length 0, filled through a buffer of its own
// that goes to the file whenever it is full and at Close, so a small file is one write.
// Going out of scope without Close (an error elsewhere ended the run) still writes what the
// buffer holds and closes the file, ignoring any failure: what was written stays written.
class OutputFile {
 public:
  OutputFile(NativeHandle handle, size_t buffer_size);
  ~OutputFile();
  OutputFile(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  OutputFile& operator=(OutputFile&&) = delete;

  void Write(std::string_view bytes);  // raises 61 for a full disk, 75 or 70 otherwise
  void Close();                        // the same numbers

  // Whether the path names this very file (the same device and inode), by any spelling.
  bool IsSameFileAs(std::string_view path) const;

 private:
  void Flush();
  NativeHandle handle_;
  size_t buffer_size_;
  std::string buffer_;
};

// Creates (or truncates) the file at the path, its existing components found without regard
// to case. Raises 76 for a missing directory, 75 for a directory or a read-only file, 67 when no
// descriptor or directory entry is left, 70 for a busy file, 68 for a device without a reader.
OutputFile CreateForWriting(std::string_view path, size_t buffer_size);

// The process's current directory, against which relative paths are taken.
std::string CurrentDirectory();

}  // namespace yulira::platform
