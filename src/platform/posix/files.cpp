/*
 * Opens, reads, creates, writes and compares files whose given spelling may differ in case from
 * the names on disk. OpenForReading, CreateForWriting and IsSameFile first pass their path through
 * ResolvePath, which walks it one component at a time and lets MatchInDirectory choose the real
 * name. What comes back is a path the host can use and whether it names something. Refusals leave
 * as a thrown RunError carrying only a number.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <vector>

#include "app/run_error.h"
#include "platform/native_file.h"

namespace yulira::platform {
namespace {

[[noreturn]] void Raise(int number) { throw RunError(number); }

// An empty directory means the current one, so the result stays relative. The slash test keeps "/"
// and "etc" from becoming "//etc".
std::string Child(const std::string& directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  return directory.back() == '/' ? directory + std::string(name)
                                 : directory + "/" + std::string(name);
}

// Whether the path names something. A refusal other than "no such name" (no search permission,
// a link loop, a name too long) is raised as it is, since no other spelling can get past it.
bool Exists(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) == 0) return true;
  if (errno == ENOENT || errno == ENOTDIR) return false;
  Raise(ErrorNumberFor(errno, FileAction::kOpenForReading));
}

// Folds ASCII letters only ('a', 97, becomes 'A', 65), so the bytes of a UTF-8 letter outside
// ASCII must match exactly.
char Folded(char byte) {
  return (byte >= 'a' && byte <= 'z') ? static_cast<char>(byte - 32) : byte;
}

bool SameIgnoringCase(std::string_view left, std::string_view right) {
  if (left.size() != right.size()) return false;
  for (size_t index = 0; index < left.size(); ++index) {
    if (Folded(left[index]) != Folded(right[index])) return false;
  }
  return true;
}

// The name in the directory that matches the component: exact first, else the smallest in byte
// order of those that differ only in case. Empty when none does.
std::string MatchInDirectory(const std::string& directory, std::string_view component) {
  // Trying the exact name first also lets a directory be passed that may be searched but not
  // listed.
  if (Exists(Child(directory, component))) return std::string(component);
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(
      opendir(directory.empty() ? "." : directory.c_str()), closedir);
  if (!listing) Raise(ErrorNumberFor(errno, FileAction::kOpenForReading));
  std::string best;
  while (const dirent* entry = readdir(listing.get())) {
    const std::string_view name = entry->d_name;
    // Taking the smallest makes the choice independent of readdir's order: "README" wins over
    // "Readme" because 'E' sorts before 'e'. The name is copied, since the next readdir may
    // overwrite the entry.
    if (SameIgnoringCase(name, component) && (best.empty() || name < best)) best = name;
  }
  return best;
}

// Splits at either slash and drops empty components, so "a//b\c" gives a, b and c. The views point
// into the path, which must outlive them.
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> components;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = std::min(path.find_first_of("/\\", start), path.size());
    if (end > start) components.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return components;
}

std::string_view WithoutTrailingBlanks(std::string_view name) {
  const auto last = name.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : name.substr(0, last + 1);
}

bool IsDirectory(const std::string& path) {
  struct stat info;
  return stat(path.empty() ? "." : path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool DriveExists(char) { return false; }

// Only the last component may be missing, which returns exists as false with the name to create; a
// missing earlier one raises kPathNotFound. An empty path gives an empty, non-existing result,
// while "/" exists.
ResolvedPath ResolvePath(std::string_view path) {
  // PATH_MAX counts the terminating null, so a path of exactly that length is already too long.
  if (path.size() >= PATH_MAX) Raise(error::kBadFileName);
  const bool absolute = !path.empty() && (path.front() == '/' || path.front() == '\\');
  const std::vector<std::string_view> components = SplitPath(path);
  std::string resolved = absolute ? "/" : "";
  auto join = [&resolved](std::string_view name) { resolved = Child(resolved, name); };
  for (size_t index = 0; index < components.size(); ++index) {
    const std::string_view component = components[index];
    if (component.size() > NAME_MAX) Raise(error::kBadFileName);
    const bool last = index + 1 == components.size();
    const std::string directory = resolved;
    if (!IsDirectory(directory)) Raise(error::kPathNotFound);
    std::string match = MatchInDirectory(directory, component);
    // Trailing blanks are dropped only when the name as given matches nothing, so "notes.txt "
    // finds "notes.txt" but a file really ending in a blank still comes first. A name of blanks
    // alone is kept as it is.
    if (match.empty() && last) {
      const std::string_view trimmed = WithoutTrailingBlanks(component);
      if (!trimmed.empty()) match = MatchInDirectory(directory, trimmed);
      if (match.empty()) {
        join(trimmed.empty() ? component : trimmed);
        return {resolved, false};
      }
    }
    if (match.empty()) Raise(error::kPathNotFound);
    join(match);
  }
  return {resolved, absolute || !components.empty()};
}

InputFile::~InputFile() {
  if (handle_ != kNoHandle) close(static_cast<int>(handle_));
}

// Returns 0 at the end of the file and may return fewer bytes than asked. A read interrupted by a
// signal is repeated.
size_t InputFile::Read(char* buffer, size_t size) {
  for (;;) {
    const ssize_t count = read(static_cast<int>(handle_), buffer, size);
    if (count >= 0) return static_cast<size_t>(count);
    if (errno != EINTR) Raise(ErrorNumberFor(errno, FileAction::kOpenForReading));
  }
}

InputFile OpenForReading(std::string_view path) {
  const ResolvedPath found = ResolvePath(path);
  if (!found.exists) Raise(error::kFileNotFound);
  // Non-blocking, so that a FIFO named by mistake cannot hang the run before it is refused.
  const int descriptor = open(found.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) Raise(ErrorNumberFor(errno, FileAction::kOpenForReading));
  // Takes the descriptor before the checks, so that the destructor closes it when one of them
  // raises.
  InputFile file(descriptor);
  struct stat info;
  if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) Raise(error::kPathFileAccess);
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  return file;
}

}  // namespace yulira::platform

namespace yulira::platform {

namespace native {

// One write may take only part of the bytes: if 4 of 10 go out, the next pass offers the other 6.
void WriteAll(NativeHandle handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = write(static_cast<int>(handle), bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) Raise(ErrorNumberFor(errno, FileAction::kWrite));
    bytes.remove_prefix(static_cast<size_t>(count));
  }
}

void Close(NativeHandle handle) {
  // An interrupted close is not repeated: on Linux the descriptor is already released, and its
  // number may belong to another file by then.
  if (close(static_cast<int>(handle)) != 0 && errno != EINTR) {
    Raise(ErrorNumberFor(errno, FileAction::kClose));
  }
}

void CloseQuietly(NativeHandle handle) noexcept { close(static_cast<int>(handle)); }

// Device and inode together identify a file, so a hard link or symbolic link under another name
// counts as the same. A path that names nothing gives false, but one ResolvePath refuses still
// raises.
bool IsSameFile(NativeHandle handle, std::string_view path) {
  const ResolvedPath found = ResolvePath(path);
  struct stat mine;
  struct stat theirs;
  return found.exists && fstat(static_cast<int>(handle), &mine) == 0 &&
         stat(found.path.c_str(), &theirs) == 0 && mine.st_dev == theirs.st_dev &&
         mine.st_ino == theirs.st_ino;
}

}  // namespace native

OutputFile CreateForWriting(std::string_view path, size_t buffer_size) {
  // A missing last name is fine here, as O_CREAT makes it; an existing file is emptied at once by
  // O_TRUNC.
  const ResolvedPath found = ResolvePath(path);
  // Non-blocking open: a FIFO without a reader is refused instead of hanging the run.
  const int descriptor =
      open(found.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
  if (descriptor < 0) Raise(ErrorNumberFor(errno, FileAction::kCreate));
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  return OutputFile(descriptor, buffer_size);
}

}  // namespace yulira::platform

namespace yulira::platform {

std::string CurrentDirectory() {
  // With a null buffer getcwd allocates the result itself, hence free as the deleter. On failure
  // it returns null, which becomes an empty string.
  std::unique_ptr<char, void (*)(void*)> path(getcwd(nullptr, 0), free);
  return path ? std::string(path.get()) : std::string();
}

}  // namespace yulira::platform
