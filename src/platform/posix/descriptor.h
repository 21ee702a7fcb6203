#pragma once

#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>

namespace yulira::platform::posix {

// A file descriptor that closes itself.
class Descriptor {
 public:
  explicit Descriptor(int descriptor = -1) : descriptor_(descriptor) {}
  ~Descriptor() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  Descriptor(Descriptor&& other) noexcept : descriptor_(other.Release()) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(descriptor_, other.descriptor_);
    return *this;
  }
  int Get() const { return descriptor_; }
  bool IsOpen() const { return descriptor_ >= 0; }
  int Release() { return std::exchange(descriptor_, -1); }

 private:
  int descriptor_;
};

// Writes all of `bytes` from `offset` on (pwrite; or at the file's own offset, write, when
// `offset` is negative), again where a signal cut a write short. False, errno set, on a failure.
inline bool WriteAllAt(int descriptor, std::string_view bytes, off_t offset) {
  while (!bytes.empty()) {
    const ssize_t count = offset < 0 ? write(descriptor, bytes.data(), bytes.size())
                                     : pwrite(descriptor, bytes.data(), bytes.size(), offset);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return false;
    bytes.remove_prefix(static_cast<size_t>(count));
    if (offset >= 0) offset += count;
  }
  return true;
}

inline bool WriteAll(int descriptor, std::string_view bytes) {
  return WriteAllAt(descriptor, bytes, -1);
}

}  // namespace yulira::platform::posix
