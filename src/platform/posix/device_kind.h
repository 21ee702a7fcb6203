#pragma once

#include <sys/stat.h>

#include <string>

// The devices no display file may go to on this host, told from a file's status without opening
// it (opening a serial port raises its modem's lines).
namespace yulira::platform::posix {

// Why no display file may go to the file of this status: a block device (a disk or a partition,
// whose first sectors would take the picture) or a terminal (a serial port, a console, a
// pseudo-terminal); empty for any other file. /dev/null, FIFOs and other character devices are
// written.
std::string RefusedDeviceReason(const struct stat& status);

}  // namespace yulira::platform::posix
