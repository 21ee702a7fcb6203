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
// each path and its open of the old file (for its attributes, which no reader's sharing refuses:
// a read-only file or volume refuses the run), the run's turn with its acts switched off, and the
// volume of each new file. Windows tells whether a directory takes a new file only by making one,
// so an existing directory on a volume that is not read-only is taken to. It opens nothing for
// writing and makes, locks and removes nothing.
namespace yulira::replace {

using namespace platform;
namespace {

class InspectingHost final : public PlacingHost {
 public:
  DisplayPlace Locate(size_t file, const DisplayFileRequest& request) override {
    windows::LocatedPlace located = windows::LocatePlace(request.path, request.concern);
    files_.resize(file + 1);
    files_[file] = {located.place.found_path, std::move(located.path), request.concern};
    return located.place;
  }

  std::string TakeTurn(std::span<const size_t> files) override {
    const File& first = files_[files.front()];
    return windows::TakeTurn(windows::DirectoryOf(first.wide), windows::DirectoryOf(first.path),
                             first.concern, first.path, windows::kCheckActs)
        .obstacle;
  }

  void OpenExisting(size_t file, DisplayPlace& place) override {
    const HANDLE opened = windows::OpenOldFile({place, files_[file].wide}, place);
    if (opened != INVALID_HANDLE_VALUE) CloseHandle(opened);
  }

  // A read-only volume takes no new file: the run's words for it.
  NewFileAttempt CreateSuccessor(size_t file) override {
    NewFileAttempt attempt;
    attempt.made = true;
    const std::wstring directory = windows::DirectoryOf(files_[file].wide);
    const HANDLE opened = CreateFileW(directory.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return attempt;
    DWORD flags = 0;
    const bool read_only =
        GetVolumeInformationByHandleW(opened, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
        (flags & FILE_READ_ONLY_VOLUME) != 0;
    CloseHandle(opened);
    if (read_only) {
      attempt.made = false;
      attempt.error_number = ErrorNumberFor(ERROR_WRITE_PROTECT, FileAction::AddEntry);
      attempt.reason = "a new file in " + windows::DirectoryOf(files_[file].path) + ": " +
                       HostErrorText(ERROR_WRITE_PROTECT);
    }
    return attempt;
  }

 private:
  struct File {
    std::string path;
    std::wstring wide;
    Concern concern = Concern::ColourFile;
  };
  std::vector<File> files_;
};

}  // namespace

std::unique_ptr<PlacingHost> MakeInspectingHost() { return std::make_unique<InspectingHost>(); }

}  // namespace yulira::replace
