/*
 * Answers path questions for a host without drive letters, leaving lookups to the descriptor walk
 * and prefixing relative paths with the working directory.
 */
#include "platform/paths.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "platform/posix/path_walk.h"

namespace yulira::platform {

bool DriveExists(char) { return false; }

bool HostHasDrives() { return false; }

ResolvedPath ResolvePath(std::string_view path, Concern concern) {
  const posix::WalkedPath walked = posix::WalkPath(path, concern);
  return {walked.found_path, walked.exists};
}

std::string CurrentDirectory() {
  // Given a null buffer, getcwd allocates one itself, so free must release it; failure yields an
  // empty string.
  std::unique_ptr<char, void (*)(void*)> path(getcwd(nullptr, 0), free);
  return path ? std::string(path.get()) : std::string();
}

std::string WholePath(std::string_view found_path) {
  if (found_path.starts_with('/')) return std::string(found_path);
  const std::string current = CurrentDirectory();
  // With no current directory to put before it, the path stays relative.
  return current.empty() ? std::string(found_path) : current + "/" + std::string(found_path);
}

std::string_view WholePathAdvice() { return "write the whole path, from /"; }

}  // namespace yulira::platform
