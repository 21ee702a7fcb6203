#pragma once

#include <filesystem>
#include <string>

namespace yulira::testing {

// A small file system of the test's own, mounted on an empty directory and unmounted when the
// test ends: a tmpfs of a given size or inode count, or one made read-only. Mounting needs root
// (CI runs as root); Mounted() says whether it worked.
class ScratchMount {
 public:
  ScratchMount(const std::filesystem::path& where, const std::string& tmpfs_options);
  ~ScratchMount();
  ScratchMount(const ScratchMount&) = delete;
  ScratchMount& operator=(const ScratchMount&) = delete;

  bool Mounted() const { return mounted_; }
  // Remounts it read-only, keeping what is on it: the file system itself, for every process.
  bool MakeReadOnly();
  // Makes this mount of it read-only, the file system staying writable, as a systemd unit's
  // ProtectSystem= does in the unit's mount namespace.
  bool MakeMountReadOnly();

 private:
  std::filesystem::path where_;
  bool mounted_ = false;
};

}  // namespace yulira::testing
