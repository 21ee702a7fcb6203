#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "platform/error_map.h"
#include "replace/display_host.h"
#include "replace/windows/located_place.h"
#include "replace/windows/run_lock.h"
#include "replace/windows/successor_file.h"

// How --check finds what a run would meet at each display file, on Windows: the run's finding of
// each path, then the file's attributes (a read-only file refuses the run) and the lock file's
// holder. Windows tells whether a directory takes a new file only by making one, so an existing
// directory is taken to. It opens nothing for writing and makes, locks and removes nothing.
namespace yulira::replace {

using namespace platform;
using namespace platform::windows;
namespace {

class InspectingHost final : public PlacingHost {
 public:
  DisplayPlace Locate(size_t file, const DisplayFileRequest& request) override {
    DisplayPlace place = windows::LocatePlace(request.path, request.concern);
    paths_.resize(file + 1);
    paths_[file] = place.found_path;
    return place;
  }

  std::string TakeTurn(std::span<const size_t> files) override {
    return windows::RunLockObstacle(windows::DirectoryOf(paths_[files.front()]));
  }

  // A read-only file refuses the run's open for writing: the system's words for that.
  void OpenExisting(size_t file, DisplayPlace& place) override {
    if (!place.exists || !place.is_regular) return;
    const DWORD attributes = GetFileAttributesA(paths_[file].c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
      Raise(error::kPathFileAccess, place.concern, place.found_path,
            HostErrorText(ERROR_ACCESS_DENIED));
    }
  }

  NewFileAttempt CreateSuccessor(size_t) override {
    NewFileAttempt attempt;
    attempt.made = true;
    return attempt;
  }

 private:
  std::vector<std::string> paths_;
};

}  // namespace

std::unique_ptr<PlacingHost> MakeInspectingHost() { return std::make_unique<InspectingHost>(); }

}  // namespace yulira::replace
