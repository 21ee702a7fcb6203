#include "platform/display_path_facts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/error_map.h"
#include "platform/posix/descriptor.h"
#include "platform/posix/path_walk.h"
#include "platform/posix/run_lock.h"
#include "platform/posix/trust_rules.h"

// The run's own walk of the path, then what the file system says of the place, asked with
// faccessat: nothing is opened for writing.
namespace yulira::platform {
namespace {

using posix::IdentityOf;

// The error a run would meet doing what `mode` asks of the name in the directory, as its own
// user, and why; 0 when none.
int Refusal(int directory, const char* name, int mode, FileAction action, std::string& reason) {
  if (faccessat(directory, name, mode, AT_EACCESS) == 0) return 0;
  reason = HostErrorText(errno);
  return ErrorNumberFor(errno, action);
}

}  // namespace

DisplayPathFacts InspectDisplayPath(std::string_view path, Concern concern) {
  const posix::WalkedPath walked = posix::WalkPath(path, concern);
  DisplayPathFacts facts;
  facts.name = walked.name;
  facts.found_path = walked.found_path;
  // Shown whole, wherever the run is started from; as found where the current directory has
  // no path (it was removed).
  const std::string current = walked.found_path.starts_with('/') ? "" : CurrentDirectory();
  facts.resolved_path = current.empty() ? walked.found_path : current + "/" + walked.found_path;
  facts.directory = IdentityOf(walked.directory_status);
  facts.new_file_refusal = Refusal(walked.directory.Get(), ".", W_OK | X_OK, FileAction::AddEntry,
                                   facts.new_file_reason);
  // A removed directory (the current one, still held) keeps its modes but takes no new file.
  if (facts.new_file_refusal == 0 && walked.directory_status.st_nlink == 0) {
    facts.new_file_reason = HostErrorText(ENOENT);
    facts.new_file_refusal = ErrorNumberFor(ENOENT, FileAction::AddEntry);
  }
  if (facts.new_file_refusal != 0) {
    const std::string holder = walked.directory_path.empty() ? "." : walked.directory_path;
    facts.new_file_reason = "a new file in " + holder + ": " + facts.new_file_reason;
  }
  facts.turn_obstacle = posix::RunLockObstacle(walked.directory.Get(), walked.directory_status,
                                               walked.directory_path);
  if (!walked.exists) return facts;
  facts.exists = true;
  facts.file = IdentityOf(walked.status);
  facts.is_regular_file = S_ISREG(walked.status.st_mode);
  facts.is_directory = S_ISDIR(walked.status.st_mode);
  facts.is_socket = S_ISSOCK(walked.status.st_mode);
  facts.file_write_refusal = Refusal(walked.directory.Get(), walked.name.c_str(), W_OK,
                                     FileAction::FindPath, facts.file_write_reason);
  facts.sticky_directory_keeps_file =
      posix::StickyDirectoryRefusesReplacing(walked.directory_status, walked.status, geteuid());
  return facts;
}

}  // namespace yulira::platform
