#include "platform/display_path_facts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/error_map.h"
#include "platform/posix/path_walk.h"
#include "platform/posix/trust_rules.h"

// The run's own walk of the path, then what the file system says of the place, asked with
// faccessat: nothing is opened for writing.
namespace yulira::platform {
namespace {

FileIdentity IdentityOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// The error a run would meet doing what `mode` asks of the name in the directory, as its own
// user; 0 when none.
int Refusal(int directory, const char* name, int mode, FileAction action) {
  if (faccessat(directory, name, mode, AT_EACCESS) == 0) return 0;
  return ErrorNumberFor(errno, action);
}

}  // namespace

DisplayPathFacts InspectDisplayPath(std::string_view path) {
  const posix::WalkedPath walked = posix::WalkPath(path);
  DisplayPathFacts facts;
  facts.name = walked.name;
  // Shown whole, wherever the run is started from.
  facts.resolved_path = walked.found_path.starts_with('/')
                            ? walked.found_path
                            : CurrentDirectory() + "/" + walked.found_path;
  facts.directory = IdentityOf(walked.directory_status);
  facts.new_file_refusal = Refusal(walked.directory.Get(), ".", W_OK | X_OK, FileAction::AddEntry);
  if (!walked.exists) return facts;
  facts.exists = true;
  facts.file = IdentityOf(walked.status);
  facts.is_regular_file = S_ISREG(walked.status.st_mode);
  facts.is_directory = S_ISDIR(walked.status.st_mode);
  facts.file_write_refusal =
      Refusal(walked.directory.Get(), walked.name.c_str(), W_OK, FileAction::FindPath);
  facts.sticky_directory_keeps_file =
      posix::StickyDirectoryRefusesReplacing(walked.directory_status, walked.status, geteuid());
  return facts;
}

}  // namespace yulira::platform
