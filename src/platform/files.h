#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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
enum class FileAction { OpenForReading, Create, Write, Close };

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

// Splits the path at "/" and "\" and finds each component in the spelling given; only a name
// that does not exist in that spelling is looked for without regard to case (the first match in
// byte order), the last component also with its trailing blanks dropped. A directory that cannot
// be listed keeps the name as given. Raises 76 when a directory on the way is missing or is not
// a directory, 64 when the path is too long.
ResolvedPath ResolvePath(std::string_view path);

// Which file an open file or a path is, whatever name reaches it.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t number = 0;
  bool operator==(const FileIdentity&) const = default;
};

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

// Opens an existing regular file for reading: 53 when it does not exist, 75 for a directory or
// anything that is not a regular file, and the mapped number for any other refusal.
InputFile OpenForReading(std::string_view path);

// Where a display file's new contents go until they replace the file at its path. The host
// fills it in; only OutputFile and the host's own file code look inside.
struct DisplayTarget {
  NativeHandle directory = kNoHandle;    // POSIX: the directory that holds the file, open
  std::string name;                      // POSIX: the name in that directory; Windows: the path
  std::string temporary_name;            // the new contents; empty when written in place
  bool truncate_before_writing = false;  // in place over a regular file
  std::optional<FileIdentity> replaced_file;  // the file there now, if any
  FileIdentity directory_identity;
};

// A display file being written. Its bytes collect in a buffer of its own that goes out whenever
// it is full and at Close, so a small file is one write. A regular file is written into a new
// temporary file beside it, which takes its place only in FinishDisplayFiles; until then the
// old file stays whole. A device or FIFO, or a file in a directory that takes no new file, is
// written in place. Going out of scope unreplaced removes the temporary file and writes nothing
// more: an error elsewhere leaves the old file as it was.
class OutputFile {
 public:
  OutputFile(NativeHandle handle, size_t buffer_size, DisplayTarget target);
  ~OutputFile();
  OutputFile(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  OutputFile& operator=(OutputFile&&) = delete;

  void Write(std::string_view bytes);  // raises 61 for a full disk, 75 or 70 otherwise

  // Whether both end up as the same file: the same existing file, or names in the same
  // directory that differ at most in case.
  bool IsSameFileAs(const OutputFile& other) const;

 private:
  // Only FinishDisplayFiles closes and replaces, in the order that keeps old files whole.
  friend void FinishDisplayFiles(OutputFile& first, OutputFile* second);
  void Close();  // flushes to the disk: the same numbers as Write
  // After Close: the new contents take the old file's place (nothing to do in place).
  void ReplaceOldFile();
  bool WritesInPlace() const { return target_.temporary_name.empty(); }
  void Flush();
  NativeHandle handle_;
  size_t buffer_size_;
  std::string buffer_;
  DisplayTarget target_;
};

// Finds where the file at the path is written, following links to the file they name, and
// opens its new contents, without changing anything another program can see. Raises 55 when
// that is the file `never_replaced` (the configuration), 76 for a missing directory, 75 for a
// directory, a file the run may not write or (as root) a path that another user could redirect,
// 67 when no descriptor or directory entry is left, 70 for a busy file, 68 for a device without
// a reader.
OutputFile OpenDisplayFile(std::string_view path, size_t buffer_size,
                           const FileIdentity& never_replaced);

// Closes the files of one run and puts their new contents in place: first those that replace
// their old files are closed (flushed to the disk), then those written in place, and only then
// are the old files replaced. A failure on the way leaves as many old files whole as it can.
void FinishDisplayFiles(OutputFile& first, OutputFile* second = nullptr);

// The process's current directory, against which relative paths are taken.
std::string CurrentDirectory();

}  // namespace yulira::platform
