// A preload that makes the file system refuse every hard link, as FAT does, for the Windows
// build under wine: link and linkat fail with EPERM, all else is as it was.
#include <cerrno>

extern "C" {

int link(const char*, const char*) {
  errno = EPERM;
  return -1;
}

int linkat(int, const char*, int, const char*, int) {
  errno = EPERM;
  return -1;
}

}  // extern "C"
