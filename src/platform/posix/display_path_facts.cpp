#include "platform/display_path_facts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <string>

#include "base/run_error.h"
#include "platform/files.h"

// The same walk as a run's display file takes, one component at a time, links followed to the
// file they name, done with lstat, readlink and faccessat on path names: nothing is opened.
namespace yulira::platform {
namespace {

constexpr int kMaxLinks = 40;  // as many as the kernel follows in one path

[[noreturn]] void RaiseErrno() { throw RunError(ErrorNumberFor(errno, FileAction::Create)); }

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

// Directories are kept as absolute paths without links, "" for the root, so ".." is the parent.
std::string Child(const std::string& directory, const std::string& name) {
  return directory + "/" + name;
}

std::string Parent(const std::string& directory) {
  return directory.substr(0, directory.empty() ? 0 : directory.rfind('/'));
}

std::string ReadLink(const std::string& path) {
  std::string target(PATH_MAX, '\0');
  const ssize_t length = readlink(path.c_str(), target.data(), target.size());
  if (length < 0) RaiseErrno();
  target.resize(static_cast<size_t>(length));
  return target;
}

FileIdentity IdentityOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

struct stat StatOf(const std::string& path) {
  struct stat info;
  if (stat(path.empty() ? "/" : path.c_str(), &info) != 0) RaiseErrno();
  return info;
}

// The error a run would meet doing what `mode` asks of the path, as its own user; 0 when none.
int Refusal(const std::string& path, int mode) {
  if (faccessat(AT_FDCWD, path.empty() ? "/" : path.c_str(), mode, AT_EACCESS) == 0) return 0;
  return ErrorNumberFor(errno, FileAction::Create);
}

// Whether another user could move or change the directory under a run as root.
bool UnderOtherUsersControl(const struct stat& directory) {
  return directory.st_uid != 0 || (directory.st_mode & S_IWOTH);
}

// Where the walk ends: the directory and the name in it, found as a run finds them (see
// LocateFile of the display files); or the point where another user could redirect it.
struct Place {
  std::string directory;
  std::string name;
  bool redirectable = false;
};

Place FindPlace(const std::string& path) {
  const bool as_root = geteuid() == 0;
  std::deque<std::string> pending = Components(path);
  std::string directory = path.starts_with('/') ? "" : CurrentDirectory();
  if (directory == "/") directory.clear();
  bool under_other_users_control = false;
  int links = 0;
  for (;;) {
    if (pending.empty()) throw RunError(error::kPathFileAccess);  // names a directory
    const std::string name = std::move(pending.front());
    pending.pop_front();
    if (name == ".") continue;
    struct stat info;
    if (lstat(Child(directory, name).c_str(), &info) != 0) {
      if (errno == ENOENT && pending.empty()) return {directory, name};  // a new file
      RaiseErrno();
    }
    if (S_ISLNK(info.st_mode)) {
      if (as_root && info.st_uid != 0) return {directory, name, true};
      if (++links > kMaxLinks) throw RunError(error::kPathNotFound);
      const std::string target = ReadLink(Child(directory, name));
      std::deque<std::string> inserted = Components(target);
      pending.insert(pending.begin(), inserted.begin(), inserted.end());
      if (target.starts_with('/')) directory.clear();
      continue;
    }
    if (pending.empty()) return {directory, name};
    if (as_root && name == ".." && under_other_users_control) return {directory, name, true};
    if (!S_ISDIR(info.st_mode)) throw RunError(ErrorNumberFor(ENOTDIR, FileAction::Create));
    directory = name == ".." ? Parent(directory) : Child(directory, name);
    if (UnderOtherUsersControl(StatOf(directory))) under_other_users_control = true;
  }
}

}  // namespace

DisplayPathFacts InspectDisplayPath(std::string_view path) {
  const Place place = FindPlace(ResolvePath(path).path);
  DisplayPathFacts facts;
  facts.name = place.name;
  facts.resolved_path = Child(place.directory, place.name);
  facts.another_user_could_redirect = place.redirectable;
  if (place.redirectable) return facts;
  const struct stat directory = StatOf(place.directory);
  facts.directory = IdentityOf(directory);
  facts.new_file_refusal = Refusal(place.directory, W_OK | X_OK);
  struct stat info;
  if (lstat(facts.resolved_path.c_str(), &info) != 0) {
    if (errno != ENOENT) RaiseErrno();
    return facts;
  }
  facts.exists = true;
  facts.file = IdentityOf(info);
  facts.is_regular_file = S_ISREG(info.st_mode);
  facts.is_directory = S_ISDIR(info.st_mode);
  facts.file_write_refusal = Refusal(facts.resolved_path, W_OK);
  const uid_t self = geteuid();
  facts.sticky_directory_keeps_file =
      (directory.st_mode & S_ISVTX) && self != 0 && info.st_uid != self && directory.st_uid != self;
  return facts;
}

}  // namespace yulira::platform
