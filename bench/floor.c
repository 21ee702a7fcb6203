/* The floor of a run: a C program that does only the file work of a yulira run, in the same
 * system calls and order, so that what yulira costs beyond it is its loading and start-up.
 *   - sets a handler for each termination signal (asking first whether it is ignored);
 *   - reads the configuration in one read;
 *   - opens each display file's directory; takes the directory's turn (all the files are in one
 *     here) by its lock file, ".yulira.lock", made there, locked for writing and looked up again
 *     by name; lists the directory for each file, as a run does to clear what killed runs left
 *     (a run without faults finds nothing);
 *   - for each display file: opens the file there without truncating, creates ".NAME.<hex>"
 *     beside it and locks it, gives it the old file's owner and mode;
 *   - then writes each in one write, flushes it to the disk and closes it;
 *   - with the termination signals held back: exchanges each with its successor (a plain rename
 *     where there was no file), then removes the old files under the successors' names;
 *   - removes the lock file and lets the lock go;
 *   - writes the console text in one write.
 * The checks on the way (the status of each path and directory, the user) are left out.
 * The bytes are blanks: only their number matters here.
 * Usage: floor CONFIG CONSOLE_BYTES NAME BYTES [NAME BYTES] */
#define _GNU_SOURCE /* O_PATH, renameat2 */
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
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
  int exists;
  char temporary[300];
};

static char buffer[kMaxBytes];
static const int termination_signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
enum { kTerminationSignals = sizeof termination_signals / sizeof *termination_signals };

static void fail(const char *what) {
  perror(what);
  exit(1);
}

static size_t bytes_from(const char *text) {
  const size_t bytes = strtoul(text, NULL, 10);
  if (bytes > kMaxBytes) fail("too many bytes");
  return bytes;
}

/* A run removes its successors here; the floor only ends. */
static void on_termination(int signal_number) { _exit(128 + signal_number); }

static void install_handlers(sigset_t *held) {
  struct sigaction action = {.sa_handler = on_termination};
  sigemptyset(held);
  for (size_t index = 0; index < kTerminationSignals; ++index)
    sigaddset(held, termination_signals[index]);
  action.sa_mask = *held;
  for (size_t index = 0; index < kTerminationSignals; ++index) {
    struct sigaction previous;
    if (sigaction(termination_signals[index], NULL, &previous) == 0 &&
        previous.sa_handler == SIG_IGN)
      continue;
    sigaction(termination_signals[index], &action, NULL);
  }
}

/* Reads the whole listing; a run without faults finds no left-over successor in it. */
static void list_directory(const struct display *display) {
  const int listed = openat(display->directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR *listing = listed < 0 ? NULL : fdopendir(listed);
  if (listing == NULL) fail("listing");
  while (readdir(listing) != NULL) continue;
  closedir(listing);
}

static void create_successor(struct display *display) {
  const int existing =
      openat(display->directory, display->name, O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  struct stat info = {.st_mode = 0644, .st_uid = (uid_t)-1, .st_gid = (gid_t)-1};
  display->exists = existing >= 0;
  if (existing >= 0 && fstat(existing, &info) != 0) fail(display->name);
  unsigned char random[6];
  if (getrandom(random, sizeof random, 0) != sizeof random) fail("getrandom");
  snprintf(display->temporary, sizeof display->temporary, ".%s.%02x%02x%02x%02x%02x%02x",
           display->name, random[0], random[1], random[2], random[3], random[4], random[5]);
  display->file = openat(display->directory, display->temporary,
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (display->file < 0) fail(display->temporary);
  struct flock held = {.l_type = F_WRLCK, .l_whence = SEEK_SET};
  if (fcntl(display->file, F_OFD_SETLK, &held) != 0) fail("lock");
  if (existing >= 0 && fchown(display->file, info.st_uid, info.st_gid) != 0) fail("fchown");
  if (fchmod(display->file, info.st_mode & 07777) != 0) fail("fchmod");
  if (existing >= 0) close(existing);
}

int main(int argc, char **argv) {
  if (argc < 5 || argc % 2 == 0 || (argc - 3) / 2 > kMaxFiles) {
    fprintf(stderr, "usage: floor CONFIG CONSOLE_BYTES NAME BYTES [NAME BYTES]\n");
    return 2;
  }
  sigset_t held;
  install_handlers(&held);
  const int config = open(argv[1], O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (config < 0 || read(config, buffer, sizeof buffer) < 0) fail(argv[1]);
  close(config);

  struct display displays[kMaxFiles];
  const int count = (argc - 3) / 2;
  for (int index = 0; index < count; ++index) {
    displays[index].name = argv[3 + 2 * index];
    displays[index].bytes = bytes_from(argv[4 + 2 * index]);
    displays[index].directory = open(".", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (displays[index].directory < 0) fail(".");
  }
  const int lock_directory = openat(displays[0].directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int lock = openat(lock_directory, ".yulira.lock",
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  struct stat opened, named;
  struct flock whole = {.l_type = F_WRLCK, .l_whence = SEEK_SET};
  if (lock < 0 || fstat(lock, &opened) != 0 || fcntl(lock, F_SETLK, &whole) != 0 ||
      fstatat(lock_directory, ".yulira.lock", &named, AT_SYMLINK_NOFOLLOW) != 0) {
    fail("lock");
  }
  for (int index = 0; index < count; ++index) list_directory(&displays[index]);
  for (int index = 0; index < count; ++index) create_successor(&displays[index]);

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
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &held, &previous);
  for (int index = 0; index < count; ++index) {
    const struct display *d = &displays[index];
    const int renamed =
        d->exists ? renameat2(d->directory, d->temporary, d->directory, d->name, RENAME_EXCHANGE)
                  : renameat(d->directory, d->temporary, d->directory, d->name);
    if (renamed != 0) fail("renameat");
  }
  for (int index = 0; index < count; ++index) {
    const struct display *d = &displays[index];
    if (d->exists && unlinkat(d->directory, d->temporary, 0) != 0) fail("unlinkat");
  }
  sigprocmask(SIG_SETMASK, &previous, NULL);
  for (int index = 0; index < count; ++index) close(displays[index].directory);
  if (unlinkat(lock_directory, ".yulira.lock", 0) != 0) fail("unlinkat");
  close(lock);
  close(lock_directory);
  const size_t console = bytes_from(argv[2]);
  if (write(STDOUT_FILENO, buffer, console) != (ssize_t)console) fail("write");
  return 0;
}
