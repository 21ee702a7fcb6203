#include "platform/posix/path_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <memory>

#include "base/ascii.h"
#include "base/run_error.h"
#include "platform/error_map.h"
#include "platform/posix/trust_rules.h"
#include "platform/posix/wide_types.h"

namespace yulira::platform::posix {
namespace {

// A directory held open only to look names up in it: it needs search permission alone.
#ifdef O_PATH
constexpr int kDirectoryFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#else
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#endif
constexpr int kMaxLinks = 40;  // as many as the kernel follows in one path

struct Component {
  std::string name;
  bool typed = false;  // as the configuration spells it, not from a link
  bool last_typed = false;
};

// The components between separators; a configuration's path also splits at "\", a link's not.
void Split(std::string_view path, std::string_view separators, bool typed,
           std::deque<Component>& into) {
  std::deque<Component> components;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = std::min(path.find_first_of(separators, start), path.size());
    if (end > start) components.push_back({std::string(path.substr(start, end - start)), typed});
    start = end + 1;
  }
  if (typed && !components.empty()) components.back().last_typed = true;
  into.insert(into.begin(), components.begin(), components.end());
}

std::string Child(const std::string& directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  return directory.back() == '/' ? directory + std::string(name)
                                 : directory + "/" + std::string(name);
}

std::string Parent(const std::string& directory) {
  const size_t slash = directory.find_last_of('/');
  const std::string last = directory.substr(slash == std::string::npos ? 0 : slash + 1);
  if (directory.empty() || last == "..") return Child(directory, "..");
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : directory.substr(0, slash);
}

Descriptor OpenDirectory(int parent, const char* name) {
  const int descriptor = openat(parent, name, kDirectoryFlags);
  if (descriptor < 0) RaiseHostError(FileAction::FindPath);
  return Descriptor(descriptor);
}

std::string ReadLink(int directory, const std::string& name) {
  std::string target(PATH_MAX, '\0');
  const ssize_t length = readlinkat(directory, name.c_str(), target.data(), target.size());
  if (length < 0) RaiseHostError(FileAction::FindPath);
  target.resize(static_cast<size_t>(length));
  return target;
}

// The smallest name in byte order that differs from the component only in case; empty when
// there is none, or when the directory may be searched but not listed.
std::string MatchIgnoringCase(int directory, std::string_view component) {
  const int listed = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return {};
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(fdopendir(listed), closedir);
  if (!listing) {
    close(listed);
    return {};
  }
  std::string best;
  while (const dirent* entry = readdir(listing.get())) {
    const std::string_view name = entry->d_name;
    if (base::SameIgnoringCase(name, component) && (best.empty() || name < best)) best = name;
  }
  return best;
}

bool Lookup(int directory, const std::string& name, struct stat& status) {
  if (fstatat(directory, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) return true;
  if (errno != ENOENT) RaiseHostError(FileAction::FindPath);
  return false;
}

// The name under which the component exists in the directory, by the case rule; empty when it
// does not exist at all.
std::string FindComponent(int directory, const Component& component, struct stat& status) {
  if (Lookup(directory, component.name, status)) return component.name;
  if (!component.typed) return {};
  std::string match = MatchIgnoringCase(directory, component.name);
  const std::string_view trimmed = base::TrimTrailingBlanks(component.name);
  if (match.empty() && component.last_typed && !trimmed.empty() && trimmed != component.name) {
    const std::string exact(trimmed);
    match = Lookup(directory, exact, status) ? exact : MatchIgnoringCase(directory, trimmed);
  }
  if (!match.empty() && !Lookup(directory, match, status)) return {};
  return match;
}

// The name a new file gets: the last component as typed, without its trailing blanks.
std::string NewFileName(const Component& component) {
  const std::string_view trimmed = base::TrimTrailingBlanks(component.name);
  return std::string(component.last_typed && !trimmed.empty() ? trimmed : component.name);
}

}  // namespace

WalkedPath WalkPath(std::string_view path) {
  if (path.size() >= PATH_MAX) Raise(error::kBadFileName);
  std::deque<Component> pending;
  Split(path, "/\\", true, pending);
  for (const Component& component : pending) {
    if (component.name.size() > NAME_MAX) Raise(error::kBadFileName);
  }
  const uid_t self = geteuid();
  const bool as_root = self == 0;
  const bool absolute = !path.empty() && (path.front() == '/' || path.front() == '\\');
  WalkedPath walked;
  walked.directory = OpenDirectory(AT_FDCWD, absolute ? "/" : ".");
  std::string directory_path = absolute ? "/" : "";
  bool status_known = false;
  auto directory_status = [&]() -> const struct stat* {
    if (!status_known && fstat(walked.directory.Get(), &walked.directory_status) == 0) {
      status_known = true;
    }
    return status_known ? &walked.directory_status : nullptr;
  };
  auto enter = [&](Descriptor directory, std::string shown) {
    walked.directory = std::move(directory);
    directory_path = std::move(shown);
    status_known = false;
  };
  int links = 0;
  for (;;) {
    if (pending.empty()) Raise(error::kPathFileAccess);  // ends in a directory
    const Component component = std::move(pending.front());
    pending.pop_front();
    if (component.name == "." || component.name == "..") {
      if (pending.empty()) Raise(error::kPathFileAccess);
      if (component.name == ".") {
        directory_path = Child(directory_path, ".");
        continue;
      }
      // Another user who could move a directory on the way could make ".." lead anywhere.
      if (as_root && walked.redirectable) Raise(error::kPathFileAccess);
      enter(OpenDirectory(walked.directory.Get(), ".."), Parent(directory_path));
      continue;
    }
    struct stat status;
    std::string name = FindComponent(walked.directory.Get(), component, status);
    if (name.empty()) {
      if (!pending.empty()) Raise(error::kPathNotFound);
      walked.name = NewFileName(component);
      walked.found_path = Child(directory_path, walked.name);
      if (directory_status() == nullptr) RaiseHostError(FileAction::FindPath);
      return walked;
    }
    if (as_root && AnotherUserMayReplace(directory_status(), status, self)) {
      walked.redirectable = true;
    }
    if (S_ISLNK(status.st_mode)) {
      const struct stat* holder = directory_status();
      if (holder == nullptr || !LinkMayBeFollowed(*holder, status, self) ||
          (as_root && status.st_uid != 0)) {
        Raise(error::kPathFileAccess);
      }
      if (++links > kMaxLinks) Raise(error::kPathNotFound);
      const std::string target = ReadLink(walked.directory.Get(), name);
      Split(target, "/", false, pending);
      if (target.starts_with('/')) enter(OpenDirectory(AT_FDCWD, "/"), "/");
      continue;
    }
    if (pending.empty()) {
      if (directory_status() == nullptr) RaiseHostError(FileAction::FindPath);
      walked.name = std::move(name);
      walked.found_path = Child(directory_path, walked.name);
      walked.exists = true;
      walked.status = status;
      return walked;
    }
    std::string shown = Child(directory_path, name);
    enter(OpenDirectory(walked.directory.Get(), name.c_str()), std::move(shown));
  }
}

}  // namespace yulira::platform::posix
