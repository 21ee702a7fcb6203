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

// The state of one walk: where it stands, what is still to come, and how many links it took.
struct Walk {
  Concern concern = Concern::CommandLine;
  std::string typed;  // the path as the configuration spells it
  uid_t self = 0;
  WalkedPath walked;
  std::string directory_path;  // as far as found ("" for the current directory)
  bool status_known = false;   // walked.directory_status holds the directory's status
  std::deque<Component> pending;
  int links = 0;
};

// The status of the directory at hand, read once from its descriptor; null when it cannot be.
const struct stat* DirectoryStatus(Walk& walk) {
  if (!walk.status_known &&
      fstat(walk.walked.directory.Get(), &walk.walked.directory_status) == 0) {
    walk.status_known = true;
  }
  return walk.status_known ? &walk.walked.directory_status : nullptr;
}

void Enter(Walk& walk, Descriptor directory, std::string shown) {
  walk.walked.directory = std::move(directory);
  walk.directory_path = std::move(shown);
  walk.status_known = false;
}

// The walk ends at `name` in the directory at hand.
void Finish(Walk& walk, std::string name) {
  const std::string shown_directory = walk.directory_path.empty() ? "." : walk.directory_path;
  walk.walked.found_path = Child(walk.directory_path, name);
  if (DirectoryStatus(walk) == nullptr) {
    RaiseHostError(FileAction::FindPath, walk.concern, walk.walked.found_path,
                   "directory " + shown_directory);
  }
  walk.walked.directory_path = walk.directory_path;
  walk.walked.name = std::move(name);
}

// "." stays and ".." goes up; neither may end the path.
void StepDot(Walk& walk, const Component& component, const std::string& here) {
  if (walk.pending.empty()) {
    Raise(error::kPathFileAccess, walk.concern, here, "names a directory, not a file");
  }
  if (component.name == ".") {
    walk.directory_path = Child(walk.directory_path, ".");
    return;
  }
  // Another user who could move a directory on the way could make ".." lead anywhere.
  if (walk.self == 0 && !walk.walked.replaceable.empty()) {
    Raise(error::kPathFileAccess, walk.concern, here,
          "\"..\" after " + walk.walked.replaceable +
              ", which another user could replace, and a root run trusts only root's paths");
  }
  const std::string at = Child(walk.directory_path, component.name);
  Enter(walk,
        OpenDirectory(walk.walked.directory.Get(), "..", walk.concern, here, "directory " + at),
        Parent(walk.directory_path));
}

// The link `name` (found as `found`, with `status`) in the directory at hand, when the trust
// rules let it be followed: its target's components go before what is still to come.
void FollowLink(Walk& walk, const std::string& name, const std::string& found,
                const struct stat& status, const std::string& here) {
  const std::string refused = WhyLinkIsNotFollowed(DirectoryStatus(walk), status, walk.self);
  if (!refused.empty())
    Raise(error::kPathFileAccess, walk.concern, here, "link " + found + " is " + refused);
  if (++walk.links > kMaxLinks) {
    // Built by appending: g++ 12 for i386 warns falsely (-Wrestrict) of "literal" + a string.
    std::string reason = "more than ";
    reason.append(std::to_string(kMaxLinks)).append(" links on the way (a loop of links)");
    Raise(error::kPathNotFound, walk.concern, here, std::move(reason));
  }
  const int directory = walk.walked.directory.Get();
  const std::string target = ReadLink(directory, name, walk.concern, here, "link " + found);
  if (IsObjectLink(directory, target)) {
    Raise(error::kPathFileAccess, walk.concern, here,
          "link " + found + " stands for " + target + ", not a file");
  }
  Split(target, "/", false, walk.pending);
  if (target.starts_with('/')) {
    Enter(walk, OpenDirectory(AT_FDCWD, "/", walk.concern, here, "directory /"), "/");
  }
}

// The path's own limits, before any lookup.
void CheckLengths(const std::string& typed, const std::deque<Component>& components,
                  Concern concern) {
  if (typed.size() >= PATH_MAX) {
    Raise(error::kBadFileName, concern, typed,
          "the path is longer than the " + std::to_string(PATH_MAX - 1) + " bytes this host takes");
  }
  for (const Component& component : components) {
    if (component.name.size() > NAME_MAX) {
      Raise(
          error::kBadFileName, concern, typed,
          "a name in it is longer than the " + std::to_string(NAME_MAX) + " bytes this host takes");
    }
  }
}

}  // namespace

WalkedPath WalkPath(std::string_view path, Concern concern) {
  Walk walk;
  walk.concern = concern;
  walk.typed = path;
  walk.self = geteuid();
  Split(path, "/\\", true, walk.pending);
  CheckLengths(walk.typed, walk.pending, concern);
  const bool absolute = !path.empty() && (path.front() == '/' || path.front() == '\\');
  if (absolute) walk.directory_path.push_back('/');  // else "", the current directory
  walk.walked.directory = OpenDirectory(AT_FDCWD, absolute ? "/" : ".", concern, walk.typed,
                                        absolute ? "directory /" : "the current directory");
  for (;;) {
    if (walk.pending.empty()) {
      Raise(error::kPathFileAccess, concern,
            walk.directory_path.empty() ? walk.typed : walk.directory_path,
            "names a directory, not a file");
    }
    const Component component = std::move(walk.pending.front());
    walk.pending.pop_front();
    const std::string here = AsFarAsFound(walk.directory_path, component.name, walk.pending);
    if (component.name == "." || component.name == "..") {
      StepDot(walk, component, here);
      continue;
    }
    struct stat status;
    const LookupContext context{
        concern, here, "directory " + (walk.directory_path.empty() ? "." : walk.directory_path)};
    bool by_case = false;
    std::string name =
        FindComponent(walk.walked.directory.Get(), component, status, context, by_case);
    // A case twin the run may not take is as good as none: the name as typed is made.
    if (by_case && !MayTakeCaseTwin(DirectoryStatus(walk), status, walk.self)) name.clear();
    if (name.empty()) {
      if (!walk.pending.empty()) {
        Raise(error::kPathNotFound, concern, here,
              "directory " + Child(walk.directory_path, component.name) + " does not exist");
      }
      Finish(walk, NewFileName(component));
      return std::move(walk.walked);
    }
    const std::string found = Child(walk.directory_path, name);
    if (walk.self == 0 && walk.walked.replaceable.empty() &&
        AnotherUserMayReplace(DirectoryStatus(walk), status, walk.self)) {
      walk.walked.replaceable = found;
    }
    if (S_ISLNK(status.st_mode)) {
      FollowLink(walk, name, found, status, here);
      continue;
    }
    if (walk.pending.empty()) {
      Finish(walk, std::move(name));
      walk.walked.exists = true;
      walk.walked.status = status;
      return std::move(walk.walked);
    }
    Enter(walk,
          OpenDirectory(walk.walked.directory.Get(), name.c_str(), concern, here,
                        "directory " + found),
          found);
  }
}

}  // namespace yulira::platform::posix
