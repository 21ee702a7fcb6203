/*
 * Turns a file's status into the reason a display file may not go there, or an empty string: block
 * devices are told by mode alone, character devices by their major number or their class in /sys.
 */
#include "platform/posix/device_kind.h"

#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>

namespace yulira::platform::posix {
namespace {

// Linux lists each character device's class in /sys; pseudo-terminals (/dev/pts/N, majors 136
// to 143) are not listed there.
bool IsTerminal(dev_t device) {
  const unsigned major_number = major(device);
  if (major_number >= 136 && major_number <= 143) return true;
  char link[64];
  std::snprintf(link, sizeof link, "/sys/dev/char/%u:%u/subsystem", major_number, minor(device));
  char target[256];
  const ssize_t length = readlink(link, target, sizeof target);
  // readlink adds no terminating zero, so the view takes its length from the result; a failed call
  // gives -1 and counts as no terminal.
  return length > 0 && std::string_view(target, static_cast<size_t>(length)).ends_with("/tty");
}

}  // namespace

std::string RefusedDeviceReason(const struct stat& status) {
  constexpr std::string_view kRule = ", not a file: a run writes no disk and no terminal";
  if (S_ISBLK(status.st_mode)) return "a block device (a disk)" + std::string(kRule);
  if (S_ISCHR(status.st_mode) && IsTerminal(status.st_rdev)) {
    return "a terminal (a serial port or a console)" + std::string(kRule);
  }
  return {};
}

}  // namespace yulira::platform::posix
