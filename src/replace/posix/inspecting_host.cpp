#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "platform/error_map.h"
#include "platform/posix/descriptor.h"
#include "platform/posix/path_walk.h"
#include "platform/posix/refusal_text.h"
#include "replace/display_host.h"
#include "replace/posix/run_lock.h"
#include "replace/posix/successor_file.h"
#include "replace/posix/walked_place.h"

// How --check finds what a run would meet at each display file, on POSIX: the run's walk of each
// path, then faccessat as the run's user (may the file be written, does its directory take a new
// file) and the lock file's holder. It opens nothing for writing and makes, locks and removes
// nothing.
namespace yulira::replace {

using namespace platform;
using namespace platform::posix;
namespace {

// The host's error for doing what `mode` asks of the name in the directory, as the run's own
// user (errno, 0 when it may).
int AccessRefusal(int directory, const char* name, int mode) {
  return faccessat(directory, name, mode, AT_EACCESS) == 0 ? 0 : errno;
}

class InspectingHost final : public PlacingHost {
 public:
  DisplayPlace Locate(size_t file, const DisplayFileRequest& request) override {
    walked_.resize(file + 1);
    concerns_.resize(file + 1);
    walked_[file] = platform::posix::WalkPath(request.path, request.concern);
    concerns_[file] = request.concern;
    return posix::PlaceOf(walked_[file], request.concern);
  }

  // A lock file a run may neither open nor remove ends the run with 70 about the directory's
  // first file, as it ends the check.
  std::string TakeTurn(std::span<const size_t> files) override {
    const platform::posix::WalkedPath& first = walked_[files.front()];
    const posix::TurnObstacle obstacle =
        posix::RunLockObstacle(first.directory.Get(), first.directory_status, first.directory_path);
    if (!obstacle.refusal.empty()) {
      Raise(error::kFileInUse, concerns_[files.front()], first.found_path, obstacle.refusal);
    }
    return obstacle.warning;
  }

  void OpenExisting(size_t file, DisplayPlace& place) override {
    if (!place.exists) return;
    const platform::posix::WalkedPath& walked = walked_[file];
    if (const int refusal = AccessRefusal(walked.directory.Get(), walked.name.c_str(), W_OK)) {
      Raise(ErrorNumberFor(refusal, FileAction::OpenDisplayFile), place.concern, place.found_path,
            platform::posix::OpenRefusalText(refusal, walked.status));
    }
  }

  NewFileAttempt CreateSuccessor(size_t file) override {
    const platform::posix::WalkedPath& walked = walked_[file];
    int refusal = AccessRefusal(walked.directory.Get(), ".", W_OK | X_OK);
    // A removed directory (the current one, still held) keeps its modes but takes no new file.
    if (refusal == 0 && walked.directory_status.st_nlink == 0) refusal = ENOENT;
    NewFileAttempt attempt;
    attempt.made = refusal == 0;
    if (attempt.made) return attempt;
    attempt.refused = posix::MayNotAddFiles(refusal);
    attempt.error_number = ErrorNumberFor(refusal, FileAction::AddEntry);
    const std::string directory = walked.directory_path.empty() ? "." : walked.directory_path;
    attempt.reason = "a new file in " + directory + ": " + HostErrorText(refusal);
    return attempt;
  }

 private:
  std::vector<platform::posix::WalkedPath> walked_;
  std::vector<Concern> concerns_;
};

}  // namespace

std::unique_ptr<PlacingHost> MakeInspectingHost() { return std::make_unique<InspectingHost>(); }

}  // namespace yulira::replace
