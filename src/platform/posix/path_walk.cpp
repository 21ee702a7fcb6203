#include "platform/posix/path_walk.h"

#include <fcntl.h>
#include <sys/statfs.h>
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

// The path as far as the walk has found it: the component at hand in its directory, then what
// is still to come, as typed.
std::string AsFarAsFound(const std::string& directory, std::string_view name,
                         const std::deque<Component>& pending) {
  std::string path = Child(directory, name);
  for (const Component& component : pending) path = Child(path, component.name);
  return path;
}

Descriptor OpenDirectory(int parent, const char* name, Concern concern, const std::string& path,
                         std::string_view where) {
  const int descriptor = openat(parent, name, kDirectoryFlags);
  if (descriptor < 0) RaiseHostError(FileAction::FindPath, concern, path, where);
  return Descriptor(descriptor);
}

std::string ReadLink(int directory, const std::string& name, Concern concern,
                     const std::string& path, std::string_view where) {
  std::string target(PATH_MAX, '\0');
  const ssize_t length = readlinkat(directory, name.c_str(), target.data(), target.size());
  if (length < 0) RaiseHostError(FileAction::FindPath, concern, path, where);
  target.resize(static_cast<size_t>(length));
  return target;
}

// A link of the proc file system that stands for an open object no path names: a pipe, a
// socket or an anonymous inode ("pipe:[3049151]", as /dev/stdin reads in a pipeline).
bool IsObjectLink(int directory, std::string_view target) {
  constexpr long kProcMagic = 0x9fa0;  // PROC_SUPER_MAGIC
  struct statfs system;
  return !target.starts_with('/') && target.find(':') != std::string_view::npos &&
         fstatfs(directory, &system) == 0 && static_cast<long>(system.f_type) == kProcMagic;
}

// The smallest name in byte order that differs from the component only in case; empty when
// there is none, or when the directory may be searched but not listed.
std::string MatchIgnoringCase(int directory, std::string_view component) {
  std::string best;
  for (const std::string& name : EntryNames(directory).value_or(std::vector<std::string>{})) {
    if (base::SameIgnoringCase(name, component) && (best.empty() || name < best)) best = name;
  }
  return best;
}

// A lookup that fails for any reason but a missing name is the directory's: it may not be
// searched, or the system failed.
struct LookupContext {
  Concern concern;
  const std::string& path;
  std::string where;
};

bool Lookup(int directory, const std::string& name, struct stat& status,
            const LookupContext& context) {
  if (fstatat(directory, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) return true;
  if (errno != ENOENT)
    RaiseHostError(FileAction::FindPath, context.concern, context.path, context.where);
  return false;
}

// Whether a name found only without regard to case may be taken. Where another user may add
// entries to the directory, a case twin of the name typed (a file, a FIFO, a link) could have
// been planted there: it is taken only when it is the run's user's or root's.
bool MayTakeCaseTwin(const struct stat* directory, const struct stat& twin, uid_t self) {
  return !ControlledByAnotherUser(directory, self) || twin.st_uid == self || twin.st_uid == 0;
}

// The name under which the component exists in the directory, by the case rule (`by_case` when
// only without regard to case); empty when it does not exist at all.
std::string FindComponent(int directory, const Component& component, struct stat& status,
                          const LookupContext& context, bool& by_case) {
  by_case = false;
  if (Lookup(directory, component.name, status, context)) return component.name;
  if (!component.typed) return {};
  std::string match = MatchIgnoringCase(directory, component.name);
  const std::string_view trimmed = base::TrimTrailingBlanks(component.name);
  if (match.empty() && component.last_typed && !trimmed.empty() && trimmed != component.name) {
    const std::string exact(trimmed);
    match =
        Lookup(directory, exact, status, context) ? exact : MatchIgnoringCase(directory, trimmed);
  }
  if (!match.empty() && !Lookup(directory, match, status, context)) return {};
  by_case = !match.empty() && match != base::TrimTrailingBlanks(component.name);
  return match;
}

// The name a new file gets: the last component as typed, without its trailing blanks.
std::string NewFileName(const Component& component) {
  const std::string_view trimmed = base::TrimTrailingBlanks(component.name);
  return std::string(component.last_typed && !trimmed.empty() ? trimmed : component.name);
}

}  // namespace

WalkedPath WalkPath(std::string_view path, Concern concern) {
  const std::string typed(path);
  if (path.size() >= PATH_MAX) {
    Raise(error::kBadFileName, concern, typed,
          "the path is longer than the " + std::to_string(PATH_MAX - 1) + " bytes this host takes");
  }
  std::deque<Component> pending;
  Split(path, "/\\", true, pending);
  for (const Component& component : pending) {
    if (component.name.size() > NAME_MAX) {
      Raise(
          error::kBadFileName, concern, typed,
          "a name in it is longer than the " + std::to_string(NAME_MAX) + " bytes this host takes");
    }
  }
  const uid_t self = geteuid();
  const bool as_root = self == 0;
  const bool absolute = !path.empty() && (path.front() == '/' || path.front() == '\\');
  WalkedPath walked;
  std::string directory_path = absolute ? "/" : "";
  walked.directory = OpenDirectory(AT_FDCWD, absolute ? "/" : ".", concern, typed,
                                   absolute ? "directory /" : "the current directory");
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
  auto finish = [&](std::string name) {
    const std::string holder = directory_path.empty() ? "." : directory_path;
    walked.found_path = Child(directory_path, name);
    if (directory_status() == nullptr) {
      RaiseHostError(FileAction::FindPath, concern, walked.found_path, "directory " + holder);
    }
    walked.directory_path = directory_path;
    walked.name = std::move(name);
  };
  int links = 0;
  for (;;) {
    if (pending.empty()) {
      Raise(error::kPathFileAccess, concern, directory_path.empty() ? typed : directory_path,
            "names a directory, not a file");
    }
    const Component component = std::move(pending.front());
    pending.pop_front();
    const std::string here = AsFarAsFound(directory_path, component.name, pending);
    const std::string at = Child(directory_path, component.name);
    if (component.name == "." || component.name == "..") {
      if (pending.empty())
        Raise(error::kPathFileAccess, concern, here, "names a directory, not a file");
      if (component.name == ".") {
        directory_path = Child(directory_path, ".");
        continue;
      }
      // Another user who could move a directory on the way could make ".." lead anywhere.
      if (as_root && !walked.replaceable.empty()) {
        Raise(error::kPathFileAccess, concern, here,
              "\"..\" after " + walked.replaceable +
                  ", which another user could replace, and a root run trusts only root's paths");
      }
      enter(OpenDirectory(walked.directory.Get(), "..", concern, here, "directory " + at),
            Parent(directory_path));
      continue;
    }
    struct stat status;
    const LookupContext context{concern, here,
                                "directory " + (directory_path.empty() ? "." : directory_path)};
    bool by_case = false;
    std::string name = FindComponent(walked.directory.Get(), component, status, context, by_case);
    // A case twin the run may not take is as good as none: the name as typed is made.
    if (by_case && !MayTakeCaseTwin(directory_status(), status, self)) name.clear();
    if (name.empty()) {
      if (!pending.empty()) {
        Raise(error::kPathNotFound, concern, here, "directory " + at + " does not exist");
      }
      finish(NewFileName(component));
      return walked;
    }
    const std::string found = Child(directory_path, name);
    if (as_root && walked.replaceable.empty() &&
        AnotherUserMayReplace(directory_status(), status, self)) {
      walked.replaceable = found;
    }
    if (S_ISLNK(status.st_mode)) {
      const struct stat* holder = directory_status();
      if (holder == nullptr || !LinkMayBeFollowed(*holder, status, self)) {
        Raise(error::kPathFileAccess, concern, here,
              "link " + found + " is owned by uid " + std::to_string(status.st_uid) +
                  " in a sticky directory anyone may write, where only links of the run's user "
                  "or of the directory's owner are followed");
      }
      if (as_root && status.st_uid != 0) {
        Raise(error::kPathFileAccess, concern, here,
              "link " + found + " is owned by uid " + std::to_string(status.st_uid) +
                  ", and a root run trusts only root's links");
      }
      if (++links > kMaxLinks) {
        Raise(error::kPathNotFound, concern, here,
              "more than " + std::to_string(kMaxLinks) + " links on the way (a loop of links)");
      }
      const std::string target =
          ReadLink(walked.directory.Get(), name, concern, here, "link " + found);
      if (IsObjectLink(walked.directory.Get(), target)) {
        Raise(error::kPathFileAccess, concern, here,
              "link " + found + " stands for " + target + ", not a file");
      }
      Split(target, "/", false, pending);
      if (target.starts_with('/')) {
        enter(OpenDirectory(AT_FDCWD, "/", concern, here, "directory /"), "/");
      }
      continue;
    }
    if (pending.empty()) {
      finish(std::move(name));
      walked.exists = true;
      walked.status = status;
      return walked;
    }
    enter(OpenDirectory(walked.directory.Get(), name.c_str(), concern, here, "directory " + found),
          found);
  }
}

}  // namespace yulira::platform::posix
