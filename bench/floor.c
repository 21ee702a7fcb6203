/* The floor of a run: a C program that does only the file work of a yulira run, in the same
 * system calls and order, so that what yulira costs beyond it is its loading and start-up.
 *   - reads the configuration in one read;
 *   - for each display file: opens the directory, opens the file there without truncating,
 *     creates ".NAME.<hex>" beside it, gives it the old file's owner and mode;
 *   - then writes each in one write, flushes it to the disk and closes it; renames both;
 *   - writes the console text in one write.
 * The bytes are blanks: only their number matters here.
 * Usage: floor CONFIG CONSOLE_BYTES NAME BYTES [NAME BYTES] */
#define _GNU_SOURCE /* O_PATH */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kMaxFiles = 2, kMaxBytes = 64 * 1024 };

struct display {
  const char *name;
  size_t bytes;
  int directory;
  int file;
  char temporary[300];
};

static char buffer[kMaxBytes];

static void fail(const char *what) {
  perror(what);
  exit(1);
}

static size_t bytes_from(const char *text) {
  const size_t bytes = strtoul(text, NULL, 10);
  if (bytes > kMaxBytes) fail("too many bytes");
  return bytes;
}

static void open_display(struct display *display) {
  display->directory = open(".", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (display->directory < 0) fail(".");
  const int existing =
      openat(display->directory, display->name, O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  struct stat info = {.st_mode = 0644, .st_uid = (uid_t)-1, .st_gid = (gid_t)-1};
  if (existing >= 0 && fstat(existing, &info) != 0) fail(display->name);
  unsigned char random[6];
  if (getrandom(random, sizeof random, 0) != sizeof random) fail("getrandom");
  snprintf(display->temporary, sizeof display->temporary, ".%s.%02x%02x%02x%02x%02x%02x",
           display->name, random[0], random[1], random[2], random[3], random[4], random[5]);
  display->file = openat(display->directory, display->temporary,
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (display->file < 0) fail(display->temporary);
  if (existing >= 0 && fchown(display->file, info.st_uid, info.st_gid) != 0) fail("fchown");
  if (fchmod(display->file, info.st_mode & 07777) != 0) fail("fchmod");
  if (existing >= 0) close(existing);
}

int main(int argc, char **argv) {
  if (argc < 5 || argc % 2 == 0 || (argc - 3) / 2 > kMaxFiles) {
    fprintf(stderr, "usage: floor CONFIG CONSOLE_BYTES NAME BYTES [NAME BYTES]\n");
    return 2;
  }
  const int config = open(argv[1], O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (config < 0 || read(config, buffer, sizeof buffer) < 0) fail(argv[1]);
  close(config);

  struct display displays[kMaxFiles];
  const int count = (argc - 3) / 2;
  for (int index = 0; index < count; ++index) {
    displays[index].name = argv[3 + 2 * index];
    displays[index].bytes = bytes_from(argv[4 + 2 * index]);
    open_display(&displays[index]);
  }
  size_t most = bytes_from(argv[2]);
  for (int index = 0; index < count; ++index) {
    if (displays[index].bytes > most) most = displays[index].bytes;
  }
  memset(buffer, ' ', most);
  for (int index = 0; index < count; ++index) {
    const struct display *display = &displays[index];
    if (write(display->file, buffer, display->bytes) != (ssize_t)display->bytes) fail("write");
    if (fsync(display->file) != 0) fail("fsync");
    close(display->file);
  }
  for (int index = 0; index < count; ++index) {
    const struct display *display = &displays[index];
    if (renameat(display->directory, display->temporary, display->directory, display->name) != 0)
      fail("renameat");
  }
  for (int index = 0; index < count; ++index) close(displays[index].directory);
  const size_t console = bytes_from(argv[2]);
  if (write(STDOUT_FILENO, buffer, console) != (ssize_t)console) fail("write");
  return 0;
}
