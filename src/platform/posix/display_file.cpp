#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <string>
#include <utility>

#include "base/ascii.h"
#include "base/run_error.h"
#include "platform/files.h"
#include "platform/native_file.h"
#include "platform/posix/wide_types.h"

namespace yulira::platform {
namespace {

[[noreturn]] void RaiseErrno(FileAction action) { throw RunError(ErrorNumberFor(errno, action)); }

// A descriptor that closes itself.
class Descriptor {
 public:
  explicit Descriptor(int descriptor = -1) : descriptor_(descriptor) {}
  ~Descriptor() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  Descriptor(Descriptor&& other) noexcept : descriptor_(other.Release()) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(descriptor_, other.descriptor_);
    return *this;
  }
  int Get() const { return descriptor_; }
  int Release() { return std::exchange(descriptor_, -1); }

 private:
  int descriptor_;
};

// A directory held open only to look names up in it: it needs search permission alone.
#ifdef O_PATH
constexpr int kDirectoryFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#else
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#endif
constexpr int kMaxLinks = 40;  // as many as the kernel follows in one path

Descriptor OpenDirectory(int parent, const std::string& name) {
  const int descriptor = openat(parent, name.c_str(), kDirectoryFlags);
  if (descriptor < 0) RaiseErrno(FileAction::Create);
  return Descriptor(descriptor);
}

std::deque<std::string> Components(const std::string& path) {
  std::deque<std::string> components;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    if (end > start) components.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return components;
}

std::string ReadLink(int directory, const std::string& name) {
  std::string target(PATH_MAX, '\0');
  const ssize_t length = readlinkat(directory, name.c_str(), target.data(), target.size());
  if (length < 0) RaiseErrno(FileAction::Create);
  target.resize(static_cast<size_t>(length));
  return target;
}

struct Location {
  Descriptor directory;
  std::string name;
};

// The directory that holds the file the path names, and the file's name in it, found one
// component at a time so that no link is followed unseen: a link to a file leads to the file,
// so that the file is replaced and the link stays. As root, a link owned by another user (who
// could have planted it in a directory they may write) is refused, and so is a ".." that such a
// user could redirect.
Location LocateFile(const std::string& path) {
  const bool as_root = geteuid() == 0;
  std::deque<std::string> pending = Components(path);
  Descriptor directory = OpenDirectory(AT_FDCWD, path.starts_with('/') ? "/" : ".");
  bool under_other_users_control = false;
  int links = 0;
  for (;;) {
    if (pending.empty()) throw RunError(error::kPathFileAccess);  // names a directory
    const std::string name = std::move(pending.front());
    pending.pop_front();
    if (name == ".") continue;
    struct stat info;
    if (fstatat(directory.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT && pending.empty()) return {std::move(directory), name};  // a new file
      RaiseErrno(FileAction::Create);
    }
    if (S_ISLNK(info.st_mode)) {
      if (as_root && info.st_uid != 0) throw RunError(error::kPathFileAccess);
      if (++links > kMaxLinks) throw RunError(error::kPathNotFound);
      const std::string target = ReadLink(directory.Get(), name);
      std::deque<std::string> inserted = Components(target);
      pending.insert(pending.begin(), inserted.begin(), inserted.end());
      if (target.starts_with('/')) directory = OpenDirectory(AT_FDCWD, "/");
      continue;
    }
    if (pending.empty()) return {std::move(directory), name};
    // As root, ".." is not taken out of a directory that another user owns or may write: they
    // could move it elsewhere meanwhile, and ".." would lead there.
    if (as_root && name == ".." && under_other_users_control) {
      throw RunError(error::kPathFileAccess);
    }
    directory = OpenDirectory(directory.Get(), name);
    struct stat opened;
    if (fstat(directory.Get(), &opened) == 0 &&
        (opened.st_uid != 0 || (opened.st_mode & S_IWOTH))) {
      under_other_users_control = true;
    }
  }
}

FileIdentity IdentityOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// Creates a new file under an unused name beside the target (a planted link or file of that
// name is never opened), readable by the owner alone until its mode is set.
Descriptor CreateTemporary(int directory, const std::string& beside, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[6];
    if (getrandom(random, sizeof random, 0) != sizeof random) RaiseErrno(FileAction::Create);
    name.assign(1, '.');
    name.append(beside, 0, 200);
    name += '.';
    for (const unsigned char byte : random) {
      name += "0123456789abcdef"[byte >> 4];
      name += "0123456789abcdef"[byte & 15];
    }
    const int descriptor =
        openat(directory, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor >= 0 || errno != EEXIST) {
      if (descriptor < 0) name.clear();
      return Descriptor(descriptor);
    }
  }
  name.clear();
  errno = EEXIST;
  return Descriptor();
}

// Whether a failure to create a file means that the run may not add files to the directory,
// while a file already there may still be written. (No room for a new file is an error: the old
// file is not given up to a write in place that could fail halfway.)
bool MayNotAddFiles(int host_error) { return host_error == EACCES || host_error == EPERM; }

// Whether a rename over the file will be refused: in a sticky directory only the owner of the
// file or of the directory (or root) may replace it, though others may write it.
bool StickyDirectoryRefusesReplacing(const struct stat& directory, const struct stat& file) {
  const uid_t self = geteuid();
  return (directory.st_mode & S_ISVTX) && self != 0 && file.st_uid != self &&
         directory.st_uid != self;
}

// The extended attributes that decide who may read the file (its access list) and the user's
// own, carried over from the old file; any that cannot be carried are left behind.
void CopyAttributes(int from, int to) {
  // Each list and value is asked for its size first; most files have none at all.
  const ssize_t names_size = flistxattr(from, nullptr, 0);
  if (names_size <= 0) return;
  std::string names(static_cast<size_t>(names_size), '\0');
  const ssize_t length = flistxattr(from, names.data(), names.size());
  for (size_t at = 0; length > 0 && at < static_cast<size_t>(length);) {
    const std::string name(names.c_str() + at);
    at += name.size() + 1;
    if (name != "system.posix_acl_access" && !name.starts_with("user.")) continue;
    const ssize_t value_size = fgetxattr(from, name.c_str(), nullptr, 0);
    if (value_size < 0) continue;
    std::string value(static_cast<size_t>(value_size), '\0');
    const ssize_t size = fgetxattr(from, name.c_str(), value.data(), value.size());
    if (size >= 0) fsetxattr(to, name.c_str(), value.data(), static_cast<size_t>(size), 0);
  }
}

mode_t ModeOfANewFile() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

OutputFile OpenDisplayFile(std::string_view path, size_t buffer_size,
                           const FileIdentity& never_replaced) {
  Location location = LocateFile(ResolvePath(path).path);
  const int directory = location.directory.Get();
  DisplayTarget target;
  target.name = location.name;
  struct stat directory_info;
  if (fstat(directory, &directory_info) != 0) RaiseErrno(FileAction::Create);
  target.directory_identity = IdentityOf(directory_info);

  // The file there now is opened first and everything is learnt from the open file, so that
  // nothing can be swapped in between. Opened without truncating: a file the run may not write
  // is not replaced either. The open does not wait for the reader of a FIFO (68 instead).
  Descriptor existing(
      openat(directory, target.name.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  // A file that cannot be replaced by a new one is written where it is.
  auto written_in_place = [&](bool truncate_first) {
    target.truncate_before_writing = truncate_first;
    target.directory = location.directory.Release();
    return OutputFile(existing.Release(), buffer_size, std::move(target));
  };
  struct stat info;
  const bool exists = existing.Get() >= 0;
  if (!exists && errno != ENOENT) {
    // A file the run may not write is refused as such, unless it is the configuration itself.
    const int refusal = errno;
    struct stat refused;
    if (fstatat(directory, target.name.c_str(), &refused, AT_SYMLINK_NOFOLLOW) == 0 &&
        IdentityOf(refused) == never_replaced) {
      throw RunError(error::kFileAlreadyOpen);
    }
    throw RunError(ErrorNumberFor(refusal, FileAction::Create));
  }
  if (exists) {
    if (fstat(existing.Get(), &info) != 0) RaiseErrno(FileAction::Create);
    target.replaced_file = IdentityOf(info);
    if (*target.replaced_file == never_replaced) throw RunError(error::kFileAlreadyOpen);
    if (!S_ISREG(info.st_mode)) {
      // A device or FIFO is written as it is; a renamed file would take its place.
      fcntl(existing.Get(), F_SETFL, fcntl(existing.Get(), F_GETFL) & ~O_NONBLOCK);
      return written_in_place(false);
    }
    if (StickyDirectoryRefusesReplacing(directory_info, info)) return written_in_place(true);
  }

  Descriptor temporary = CreateTemporary(directory, target.name, target.temporary_name);
  if (temporary.Get() < 0) {
    if (!exists || !MayNotAddFiles(errno)) RaiseErrno(FileAction::Create);
    return written_in_place(true);
  }
  // From here a failure removes the new file again, as the OutputFile goes out of scope.
  const int new_file = temporary.Get();
  target.directory = location.directory.Release();
  OutputFile file(temporary.Release(), buffer_size, std::move(target));
  // The new file is the old one's successor: same owner and group where the run may set them,
  // same permission bits. The mode goes last, since a change of owner clears set-id bits.
  if (exists && fchown(new_file, info.st_uid, info.st_gid) != 0) {
    [[maybe_unused]] const int ignored = fchown(new_file, static_cast<uid_t>(-1), info.st_gid);
  }
  if (exists) CopyAttributes(existing.Get(), new_file);
  if (fchmod(new_file, exists ? (info.st_mode & 07777) : ModeOfANewFile()) != 0) {
    RaiseErrno(FileAction::Create);
  }
  return file;
}

namespace native {

void WriteAll(NativeHandle handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = write(static_cast<int>(handle), bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) RaiseErrno(FileAction::Write);
    bytes.remove_prefix(static_cast<size_t>(count));
  }
}

void Truncate(NativeHandle handle) {
  if (ftruncate(static_cast<int>(handle), 0) != 0) RaiseErrno(FileAction::Write);
}

void FlushToDisk(NativeHandle handle) {
  if (fsync(static_cast<int>(handle)) != 0) RaiseErrno(FileAction::Close);
}

void Close(NativeHandle handle) {
  if (close(static_cast<int>(handle)) != 0 && errno != EINTR) RaiseErrno(FileAction::Close);
}

void CloseQuietly(NativeHandle handle) noexcept { close(static_cast<int>(handle)); }

void Replace(const DisplayTarget& target) {
  const int directory = static_cast<int>(target.directory);
  if (renameat(directory, target.temporary_name.c_str(), directory, target.name.c_str()) != 0) {
    RaiseErrno(FileAction::Create);
  }
  // The directory is not flushed: a power cut may then lose the rename, which leaves the old
  // file, whole; the new one was on the disk before its name changed.
}

void Discard(const DisplayTarget& target) noexcept {
  if (target.directory == kNoHandle) return;
  const int directory = static_cast<int>(target.directory);
  if (!target.temporary_name.empty()) unlinkat(directory, target.temporary_name.c_str(), 0);
  close(directory);
}

bool SameTarget(const DisplayTarget& first, const DisplayTarget& second) {
  const bool same_file = first.replaced_file && first.replaced_file == second.replaced_file;
  return same_file || (first.directory_identity == second.directory_identity &&
                       base::SameIgnoringCase(first.name, second.name));
}

}  // namespace native
}  // namespace yulira::platform
