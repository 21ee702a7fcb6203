#include <algorithm>

#include "base/run_error.h"
#include "platform/files.h"
#include "platform/native_file.h"

namespace yulira::platform {

OutputFile::OutputFile(NativeHandle handle, size_t buffer_size, DisplayTarget target)
    : handle_(handle), buffer_size_(buffer_size), target_(std::move(target)) {
  buffer_.reserve(buffer_size);
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : handle_(other.handle_),
      buffer_size_(other.buffer_size_),
      buffer_(std::move(other.buffer_)),
      target_(std::move(other.target_)) {
  other.handle_ = kNoHandle;
  other.target_ = DisplayTarget{};
}

OutputFile::~OutputFile() {
  // Unreplaced: the run is ending in an error report, and the old file stays as it was.
  if (handle_ != kNoHandle) native::CloseQuietly(handle_);
  native::Discard(target_);
}

void OutputFile::Flush() {
  if (buffer_.empty()) return;
  if (target_.truncate_before_writing) {
    // In place, the old contents go only when the new ones are ready to follow.
    native::Truncate(handle_);
    target_.truncate_before_writing = false;
  }
  const std::string pending = std::move(buffer_);
  buffer_.clear();
  native::WriteAll(handle_, pending);
}

void OutputFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const size_t taken = std::min(buffer_size_ - buffer_.size(), bytes.size());
    buffer_.append(bytes.substr(0, taken));
    bytes.remove_prefix(taken);
    if (buffer_.size() == buffer_size_) Flush();
  }
}

void OutputFile::Close() {
  Flush();
  if (target_.truncate_before_writing) native::Truncate(handle_);  // nothing was written
  // A power cut after the rename must find the new contents, not an empty file.
  if (!target_.temporary_name.empty()) native::FlushToDisk(handle_);
  const NativeHandle handle = handle_;
  handle_ = kNoHandle;
  native::Close(handle);
}

void OutputFile::ReplaceOldFile() {
  if (target_.temporary_name.empty()) return;
  native::Replace(target_);
  target_.temporary_name.clear();
}

bool OutputFile::IsSameFileAs(const OutputFile& other) const {
  return native::SameTarget(target_, other.target_);
}

void FinishDisplayFiles(OutputFile& first, OutputFile* second) {
  OutputFile* const files[] = {&first, second};
  for (const bool in_place : {false, true}) {
    for (OutputFile* file : files) {
      if (file != nullptr && file->WritesInPlace() == in_place) file->Close();
    }
  }
  for (OutputFile* file : files) {
    if (file != nullptr) file->ReplaceOldFile();
  }
}

}  // namespace yulira::platform
