/*
 * Keeps a tmpfs mounted for as long as the object lives; `mounted_` records whether that worked,
 * and the remounts and the unmount do nothing without it.
 */
#include "scratch_mount.h"

#include <sys/mount.h>

namespace yulira::testing {

ScratchMount::ScratchMount(const std::filesystem::path& where, const std::string& tmpfs_options)
    : where_(where) {
  std::filesystem::create_directories(where_);
  mounted_ = mount("tmpfs", where_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                   (tmpfs_options + ",mode=0777").c_str()) == 0;
}

ScratchMount::~ScratchMount() {
  // MNT_DETACH takes the mount out of the tree at once, even while files on it are open.
  if (mounted_) umount2(where_.c_str(), MNT_DETACH);
}

bool ScratchMount::MakeReadOnly() {
  return mounted_ && mount("tmpfs", where_.c_str(), "tmpfs",
                           MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
}

bool ScratchMount::MakeMountReadOnly() {
  // With MS_BIND the remount changes this mount's flags only. They replace the old ones, so nosuid
  // and nodev are given again.
  return mounted_ && mount(nullptr, where_.c_str(), nullptr,
                           MS_REMOUNT | MS_BIND | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
}

}  // namespace yulira::testing
