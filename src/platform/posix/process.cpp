#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "platform/posix/termination.h"
#include "platform/terminal.h"

namespace yulira::platform {

void PrepareProcess() {
  // One poll() learns which of the three are closed (POLLNVAL); should it fail, each is asked.
  pollfd standard[] = {{STDIN_FILENO, 0, 0}, {STDOUT_FILENO, 0, 0}, {STDERR_FILENO, 0, 0}};
  const bool polled = poll(standard, 3, 0) >= 0;
  for (const pollfd& entry : standard) {
    const bool closed = polled ? (entry.revents & POLLNVAL) != 0 : fcntl(entry.fd, F_GETFD) == -1;
    // open() returns the lowest free descriptor, which is the closed one.
    if (closed) open("/dev/null", entry.fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
  }
  std::signal(SIGPIPE, SIG_IGN);
  // Past a file-size limit a write fails (a full disk, 61) instead of killing the run midway.
  std::signal(SIGXFSZ, SIG_IGN);
  posix::InstallTerminationHandlers();
}

std::string RawCommandTail(int argc, const char* const* argv) {
  std::string tail;
  for (int index = 1; index < argc; ++index) {
    if (index > 1) tail += ' ';
    tail += argv[index];
  }
  return tail;
}

bool RunsAsServiceUnit() {
  const char* invocation = std::getenv("INVOCATION_ID");
  return invocation != nullptr && *invocation != '\0';
}

void EndProcess(int status) {
  FlushOutput();
  std::exit(status);
}

}  // namespace yulira::platform
