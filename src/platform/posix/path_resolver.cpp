#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <vector>

#include "base/ascii.h"
#include "base/run_error.h"
#include "platform/files.h"
#include "platform/posix/wide_types.h"

namespace yulira::platform {
namespace {

[[noreturn]] void Raise(int number) { throw RunError(number); }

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
  Raise(ErrorNumberFor(errno, FileAction::OpenForReading));
}

// The name in the directory that matches the component: the spelling given when it exists,
// else the smallest in byte order of those that differ only in case. Empty when none does, and
// when the directory may be searched but not listed: there only the spelling given can be found.
std::string MatchInDirectory(const std::string& directory, std::string_view component) {
  if (Exists(Child(directory, component))) return std::string(component);
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(
      opendir(directory.empty() ? "." : directory.c_str()), closedir);
  if (!listing) return {};
  std::string best;
  while (const dirent* entry = readdir(listing.get())) {
    const std::string_view name = entry->d_name;
    if (base::SameIgnoringCase(name, component) && (best.empty() || name < best)) best = name;
  }
  return best;
}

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

ResolvedPath ResolvePath(std::string_view path) {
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

}  // namespace yulira::platform
