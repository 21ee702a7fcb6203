/*
 * Turns the day's planned files into a sequence list, checks its paths, then hands it to the
 * opening steps with an inspecting host. For a question that leaves turns alone, a forwarding
 * wrapper answers the turn request itself. Nothing is caught here, so errors reach the caller.
 */
#include "app/inspected_files.h"

#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "display/display_path.h"
#include "replace/display_host.h"

namespace yulira {
namespace {

// The inspecting host with the turns left out: every other verb is its own.
class HostWithoutTurns final : public replace::PlacingHost {
 public:
  explicit HostWithoutTurns(std::unique_ptr<replace::PlacingHost> host) : host_(std::move(host)) {}
  replace::DisplayPlace Locate(size_t file, const replace::DisplayFileRequest& request) override {
    return host_->Locate(file, request);
  }
  // Answers with an empty string without asking host_, so a turn another run holds cannot affect
  // the result.
  std::string TakeTurn(std::span<const size_t>) override { return {}; }
  void OpenExisting(size_t file, replace::DisplayPlace& place) override {
    host_->OpenExisting(file, place);
  }
  replace::NewFileAttempt CreateSuccessor(size_t file) override {
    return host_->CreateSuccessor(file);
  }

 private:
  std::unique_ptr<replace::PlacingHost> host_;
};

}  // namespace

replace::OpenFiles InspectDisplayFiles(const display::DayScreen& day_screen,
                                       const platform::FileIdentity& config_file, Turns turns) {
  std::vector<replace::SequenceFile> files;
  // Keeps the plan's order, which the result follows too.
  for (const display::ScreenFile& file : day_screen.files) {
    files.push_back({file.path, file.concern, 0});
  }
  display::CheckDisplayPaths(files);
  std::unique_ptr<replace::PlacingHost> host = replace::MakeInspectingHost();
  // The wrapper takes ownership of the inspecting host before the pointer is reassigned, so both
  // live until the return.
  if (turns == Turns::LeftAlone) host = std::make_unique<HostWithoutTurns>(std::move(host));
  return replace::OpenDisplayFiles(*host, files, config_file);
}

}  // namespace yulira
