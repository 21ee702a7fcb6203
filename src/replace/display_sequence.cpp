#include "replace/display_sequence.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/process.h"
#include "replace/lock_order.h"
#include "replace/placement_rules.h"

namespace yulira::replace {

using namespace platform;
namespace {

using replace::DisplayPlace;
using replace::WriteMode;

std::vector<DisplayPlace> LocateAll(PlacingHost& host, std::span<const SequenceFile> files,
                                    const platform::FileIdentity& configuration) {
  std::vector<DisplayPlace> places;
  for (size_t index = 0; index < files.size(); ++index) {
    places.push_back(host.Locate(index, {files[index].path, files[index].concern}));
    replace::RefusePlacement(places.back(), configuration);
  }
  replace::RefuseSharedTarget(places);
  return places;
}

// Each display directory's turn once, in the one order of every run, so two runs that share two
// directories never each hold one and wait for the other.
std::vector<std::string> TakeTurns(PlacingHost& host, const std::vector<DisplayPlace>& places) {
  std::vector<std::optional<platform::FileIdentity>> directories;
  for (const DisplayPlace& place : places) directories.push_back(place.directory);
  std::vector<std::string> obstacles;
  for (const replace::DirectoryGroup& group : replace::DirectoriesInLockOrder(directories)) {
    std::string obstacle = host.TakeTurn(group.files);
    if (!obstacle.empty()) obstacles.push_back(std::move(obstacle));
  }
  return obstacles;
}

WriteMode ChooseMode(PlacingHost& host, size_t file, const DisplayPlace& place) {
  const replace::NewFileAttempt successor =
      replace::WantsSuccessor(place) ? host.CreateSuccessor(file) : replace::NewFileAttempt{};
  const std::optional<WriteMode> mode =
      replace::ChooseWriteMode(place, successor.made, successor.refused);
  if (!mode) Raise(successor.error_number, place.concern, place.found_path, successor.reason);
  return *mode;
}

}  // namespace

OpenFiles OpenDisplayFiles(PlacingHost& host, std::span<const SequenceFile> files,
                           const platform::FileIdentity& configuration) {
  OpenFiles open;
  open.places = LocateAll(host, files, configuration);
  open.turn_obstacles = TakeTurns(host, open.places);
  // Every file there is opened before any successor is made: a busy file or a FIFO without a
  // reader refuses the run before any successor exists (only the lock files of its turns, which
  // go with the host). The rules apply again to what was opened, since a name may have been
  // pointed elsewhere since it was found (on Windows, the facts read before the turn may have
  // caught another run between two names).
  for (size_t index = 0; index < files.size(); ++index) {
    host.OpenExisting(index, open.places[index]);
    replace::RefusePlacement(open.places[index], configuration);
  }
  replace::RefuseSharedTarget(open.places);
  for (size_t index = 0; index < files.size(); ++index) {
    open.modes.push_back(ChooseMode(host, index, open.places[index]));
    open.buffer_sizes.push_back(files[index].buffer_size);
    open.pending.emplace_back();
    if (open.modes.back() == WriteMode::Replace)
      open.pending.back().reserve(files[index].buffer_size);
  }
  return open;
}

OpenFiles OpenDisplayFilesToWrite(WritingHost& host, std::span<const SequenceFile> files,
                                  const platform::FileIdentity& configuration) {
  OpenFiles open = OpenDisplayFiles(host, files, configuration);
  for (size_t index = 0; index < files.size(); ++index) host.SetWriteMode(index, open.modes[index]);
  return open;
}

void WriteToDisplayFile(WritingHost& host, OpenFiles& open, size_t file, std::string_view bytes) {
  std::string& pending = open.pending[file];
  if (open.modes[file] != WriteMode::Replace) {
    pending.append(bytes);  // in place, nothing goes out before the whole picture is made
    return;
  }
  const size_t buffer_size = open.buffer_sizes[file];
  while (!bytes.empty()) {
    const size_t taken = std::min(buffer_size - pending.size(), bytes.size());
    pending.append(bytes.substr(0, taken));
    bytes.remove_prefix(taken);
    if (pending.size() == buffer_size) {
      host.WriteToSuccessor(file, pending);
      pending.clear();
    }
  }
}

void FinishDisplayFiles(WritingHost& host, OpenFiles& open) {
  const size_t count = open.modes.size();
  for (size_t file = 0; file < count; ++file) {
    if (open.modes[file] != WriteMode::Replace) continue;
    if (!open.pending[file].empty()) host.WriteToSuccessor(file, open.pending[file]);
    host.CloseSuccessor(file);
  }
  // A device may wait for its reader; a stop meanwhile still removes every successor.
  for (size_t file = 0; file < count; ++file) {
    if (open.modes[file] == WriteMode::Stream)
      host.WriteInPlace(file, open.pending[file], WriteMode::Stream);
  }
  const platform::TerminationHold hold;
  for (size_t file = 0; file < count; ++file) {
    if (open.modes[file] == WriteMode::Overwrite)
      host.WriteInPlace(file, open.pending[file], WriteMode::Overwrite);
  }
  size_t replaced = 0;
  try {
    for (; replaced < count; ++replaced) {
      if (open.modes[replaced] == WriteMode::Replace) host.ReplaceOldFile(replaced);
    }
  } catch (...) {
    while (replaced-- > 0) {
      if (open.modes[replaced] == WriteMode::Replace) host.UndoReplacement(replaced);
    }
    throw;
  }
  for (size_t file = 0; file < count; ++file) {
    if (open.modes[file] == WriteMode::Replace) host.RemoveOldFile(file);
  }
}

}  // namespace yulira::replace
