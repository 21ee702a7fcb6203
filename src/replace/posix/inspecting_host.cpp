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
#include "replace/new_file_attempt.h"
#include "replace/posix/successor_file.h"
#include "replace/posix/turn.h"
#include "replace/posix/walked_place.h"

// How --check finds what a run would meet at each display file, on POSIX: the run's walk of each
// path, then faccessat as the run's user (may the file be written, does its directory take a new
// file) and the run's own turn with its acts left out (TurnActs::Look). It opens nothing for
// writing and makes, locks and removes nothing.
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

  // The run's own turn, with its acts left out: what would end the run ends the check.
  std::string TakeTurn(std::span<const size_t> files) override {
    std::vector<uid_t> owners;
    for (const size_t file : files) {
      if (walked_[file].exists) owners.push_back(walked_[file].status.st_uid);
    }
    return posix::TakeTurn(
               posix::TurnRequestFor(concerns_[files.front()], walked_[files.front()], owners),
               posix::TurnActs::Look)
        .note;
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
    if (refusal == 0) return NewFileMade();
    return NewFileNotMade(refusal, posix::MayNotAddFiles(refusal),
                          walked.directory_path.empty() ? "." : walked.directory_path);
  }

 private:
  std::vector<platform::posix::WalkedPath> walked_;
  std::vector<Concern> concerns_;
};

}  // namespace

std::unique_ptr<PlacingHost> MakeInspectingHost() { return std::make_unique<InspectingHost>(); }

}  // namespace yulira::replace
