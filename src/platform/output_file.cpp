#include <algorithm>

#include "app/run_error.h"
#include "platform/files.h"
#include "platform/native_file.h"

namespace yulira::platform {

OutputFile::OutputFile(NativeHandle handle, size_t buffer_size)
    : handle_(handle), buffer_size_(buffer_size) {
  buffer_.reserve(buffer_size);
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : handle_(other.handle_), buffer_size_(other.buffer_size_), buffer_(std::move(other.buffer_)) {
  other.handle_ = kNoHandle;
}

OutputFile::~OutputFile() {
  if (handle_ == kNoHandle) return;
  try {
    Flush();
  } catch (const RunError&) {
    // The run is already ending in an error report; this file keeps what reached it.
  }
  native::CloseQuietly(handle_);
}

void OutputFile::Flush() {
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
  const NativeHandle handle = handle_;
  handle_ = kNoHandle;
  native::Close(handle);
}

bool OutputFile::IsSameFileAs(std::string_view path) const {
  return native::IsSameFile(handle_, path);
}

}  // namespace yulira::platform
