#include "platform/posix/termination.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <utility>

#include "platform/process.h"

namespace yulira::platform {
namespace posix {
namespace {

constexpr int kTerminationSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

// A fixed table, so that the handler needs no allocation and no lock: a slot is in use while
// its directory is not -1.
struct Removal {
  volatile sig_atomic_t directory = -1;
  char name[NAME_MAX + 1] = {};
};
Removal removals[8];

sigset_t TerminationSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal_number : kTerminationSignals) sigaddset(&set, signal_number);
  return set;
}

extern "C" void RemoveSuccessorsAndEnd(int signal_number) {
  // The last noted first: the run's lock files were noted before its new files, and go last.
  for (size_t index = std::size(removals); index-- > 0;) {
    const Removal& removal = removals[index];
    if (removal.directory >= 0) unlinkat(removal.directory, removal.name, 0);
  }
  // The default action ends the process with the signal's own status once the handler returns
  // (the signal is blocked until then).
  std::signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// Notes a file in the directory to be removed should a termination signal end the run; returns
// the slot to forget it by, or -1 when every slot is taken.
int RemoveOnTermination(int directory, const std::string& name) noexcept {
  if (name.size() > NAME_MAX) return -1;
  for (int index = 0; index < static_cast<int>(std::size(removals)); ++index) {
    if (removals[index].directory >= 0) continue;
    // The name is complete before the slot is marked in use: a handler in between skips it.
    std::memcpy(removals[index].name, name.c_str(), name.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    removals[index].directory = directory;
    return index;
  }
  return -1;
}

void ForgetRemoval(int slot) noexcept {
  if (slot >= 0) removals[slot].directory = -1;
}

}  // namespace

NotedName::NotedName(int directory, std::string name) noexcept
    : directory_(directory), name_(std::move(name)), slot_(RemoveOnTermination(directory, name_)) {}

NotedName::NotedName(NotedName&& other) noexcept
    : directory_(std::exchange(other.directory_, -1)),
      name_(std::move(other.name_)),
      slot_(std::exchange(other.slot_, -1)) {}

NotedName& NotedName::operator=(NotedName&& other) noexcept {
  if (this != &other) {
    Remove();
    directory_ = std::exchange(other.directory_, -1);
    name_ = std::move(other.name_);
    slot_ = std::exchange(other.slot_, -1);
  }
  return *this;
}

void NotedName::Remove() noexcept {
  if (directory_ >= 0) unlinkat(directory_, name_.c_str(), 0);
  Kept();
}

void NotedName::Kept() noexcept {
  ForgetRemoval(slot_);
  slot_ = -1;
  directory_ = -1;
}

void InstallTerminationHandlers() {
  struct sigaction action = {};
  action.sa_handler = RemoveSuccessorsAndEnd;
  action.sa_mask = TerminationSet();
  for (const int signal_number : kTerminationSignals) {
    struct sigaction previous;
    // A signal the parent set to be ignored (nohup) stays ignored.
    if (sigaction(signal_number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
      continue;
    }
    sigaction(signal_number, &action, nullptr);
  }
}

}  // namespace posix

namespace {
sigset_t held_previous;
}

TerminationHold::TerminationHold() {
  const sigset_t set = posix::TerminationSet();
  sigprocmask(SIG_BLOCK, &set, &held_previous);
}

TerminationHold::~TerminationHold() { sigprocmask(SIG_SETMASK, &held_previous, nullptr); }

}  // namespace yulira::platform
