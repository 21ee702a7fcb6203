/*
 * Carries a run's bytes to their files in two stages. Write sends full buffers to a successor or,
 * in the other modes, only collects them. FinishDisplayFiles then completes the successors, writes
 * the in-place files and renames last, so a failure before the renames leaves each file due for
 * replacement untouched.
 */
#include "platform/display_file.h"

#include <algorithm>

#include "platform/native_file.h"
#include "platform/process.h"

namespace yulira::platform {

OutputFile::OutputFile(WriteMode mode, size_t buffer_size, DisplayTargetPointer target)
    : mode_(mode), buffer_size_(buffer_size), target_(std::move(target)) {
  if (mode_ == WriteMode::Replace) pending_.reserve(buffer_size_);
}

void OutputFile::Write(std::string_view bytes) {
  if (mode_ != WriteMode::Replace) {
    pending_.append(bytes);  // in place, nothing goes out before the whole picture is made
    return;
  }
  while (!bytes.empty()) {
    // With 4000 bytes pending in a buffer of 4096, a row of 200 gives 96, goes out, and leaves
    // 104. The buffer size must be above zero, or this loop would never end.
    const size_t taken = std::min(buffer_size_ - pending_.size(), bytes.size());
    pending_.append(bytes.substr(0, taken));
    bytes.remove_prefix(taken);
    if (pending_.size() == buffer_size_) {
      native::WriteToSuccessor(*target_, pending_);
      pending_.clear();
    }
  }
}

void FinishDisplayFiles(DisplayFiles& display) {
  std::vector<OutputFile>& files = display.files;
  for (OutputFile& file : files) {
    if (file.mode_ != WriteMode::Replace) continue;
    if (!file.pending_.empty()) native::WriteToSuccessor(*file.target_, file.pending_);
    native::CloseSuccessor(*file.target_);
  }
  // A device may wait for its reader; a stop meanwhile still removes every successor.
  for (OutputFile& file : files) {
    if (file.mode_ == WriteMode::Stream)
      native::WriteInPlace(*file.target_, file.pending_, file.mode_);
  }
  // Held until the function returns, so it covers the undoing too.
  const TerminationHold hold;
  for (OutputFile& file : files) {
    if (file.mode_ == WriteMode::Overwrite) {
      native::WriteInPlace(*file.target_, file.pending_, file.mode_);
    }
  }
  size_t replaced = 0;
  try {
    for (; replaced < files.size(); ++replaced) {
      if (files[replaced].mode_ == WriteMode::Replace)
        native::ReplaceOldFile(*files[replaced].target_);
    }
  } catch (...) {
    // If the file at index 2 fails, indexes 1 and 0 are undone, newest first; the failing one is
    // not.
    while (replaced-- > 0) {
      if (files[replaced].mode_ == WriteMode::Replace)
        native::UndoReplacement(*files[replaced].target_);
    }
    throw;
  }
  // Old files go only after the last rename, since undoing may need them.
  for (OutputFile& file : files) {
    if (file.mode_ == WriteMode::Replace) native::RemoveOldFile(*file.target_);
  }
}

}  // namespace yulira::platform
